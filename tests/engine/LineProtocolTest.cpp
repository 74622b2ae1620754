#include "engine/LineProtocol.h"

#include <gtest/gtest.h>

#include <climits>

using namespace quintor::game;
using namespace quintor::engine;

namespace {

using LineProtocol::ReplyKind;

// Every line the engine may send, and what it is taken for: only a clean "x,y" is a move.
TEST(LineProtocolTest, RepliesAreClassified) {
    const struct {
        std::string line;
        ReplyKind kind;
        int x, y;
        std::string text;
    } cases[] = {
        {"10,9", ReplyKind::Move, 10, 9, ""},
        {" 3 , 4\t", ReplyKind::Move, 3, 4, ""},
        {"-1,20", ReplyKind::Move, -1, 20, ""},  // a move, refused later as off the board
        {"+2,0", ReplyKind::Move, 2, 0, ""},
        {"99999999999,1", ReplyKind::Move, INT_MAX, 1, ""},
        {"OK", ReplyKind::Ok, 0, 0, ""},
        {"MESSAGE 3,4", ReplyKind::Message, 0, 0, "3,4"},
        {"MESSAGE", ReplyKind::Message, 0, 0, ""},
        {"DEBUG depth 7", ReplyKind::Debug, 0, 0, "depth 7"},
        {"UNKNOWN restart", ReplyKind::Unknown, 0, 0, "restart"},
        {"ERROR cannot play", ReplyKind::Error, 0, 0, "cannot play"},
        {"3,4,5", ReplyKind::Other, 0, 0, ""},
        {"3 4", ReplyKind::Other, 0, 0, ""},
        {"3,", ReplyKind::Other, 0, 0, ""},
        {",4", ReplyKind::Other, 0, 0, ""},
        {"3,4 ok", ReplyKind::Other, 0, 0, ""},
        {"OK ", ReplyKind::Other, 0, 0, ""},
        {"ok", ReplyKind::Other, 0, 0, ""},
        {"MESSAGES 3,4", ReplyKind::Other, 0, 0, ""},
        {"message 3,4", ReplyKind::Other, 0, 0, ""},
        {"hello there", ReplyKind::Other, 0, 0, ""},
        {std::string("1,2\0", 4), ReplyKind::Other, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const LineProtocol::Reply r = LineProtocol::ParseReply(c.line);
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind == ReplyKind::Move) {
            EXPECT_EQ(r.x, c.x);
            EXPECT_EQ(r.y, c.y);
        }
        EXPECT_EQ(r.text, c.text);
    }
}

TEST(LineProtocolTest, AboutLines) {
    const auto about = LineProtocol::ParseAbout(
        R"(name="Stone Cold", version="1.2", author="A. B.", country="CZ")");
    ASSERT_TRUE(about);
    EXPECT_EQ(about->at("name"), "Stone Cold");
    EXPECT_EQ(about->at("country"), "CZ");
    EXPECT_EQ(about->size(), 4u);
    for (const char* bad : {"", "name", R"(name="x)", R"(name="x" version="1")", R"(="x")",
                            R"(na me="x")", "10,10", R"(name='x')"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(LineProtocol::ParseAbout(bad));
    }
}

// LF, CR and CR LF each end one line, wherever the pieces of the output are cut.
TEST(LineProtocolTest, SplitterTakesEveryLineEnd) {
    const std::string output = "OK\r\n10,10\n\nMESSAGE a\rDEBUG b\r\r\n3,4\r\nrest";
    const std::vector<std::string> expected = {"OK",      "10,10", "",   "MESSAGE a",
                                               "DEBUG b", "",      "3,4"};
    for (std::size_t cut = 0; cut <= output.size(); ++cut) {
        SCOPED_TRACE(cut);
        LineProtocol::LineSplitter splitter;
        std::vector<std::string> lines;
        std::string line;
        splitter.Feed(output.substr(0, cut));
        while (splitter.Next(line)) {
            lines.push_back(line);
        }
        splitter.Feed(output.substr(cut));
        while (splitter.Next(line)) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(splitter.Pending(), 4u);
    }
}

// A line over the limit comes out as its first bytes, marked cut, and the rest of it is dropped as
// it comes: fed in small pieces, the splitter never holds much more than the limit. Lines after
// it are whole again, whether its end came in the same piece or later.
TEST(LineProtocolTest, SplitterCutsOverlongLines) {
    for (const std::size_t piece : {std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
        SCOPED_TRACE(piece);
        const std::string output =
            "MESSAGE " + std::string(100000, 'm') + "\r\n3,4\n" + std::string(70, 'x') + "\nOK\n";
        LineProtocol::LineSplitter splitter(64);
        std::vector<std::pair<std::string, bool>> lines;
        std::string line;
        for (std::size_t at = 0; at < output.size(); at += piece) {
            splitter.Feed(std::string_view(output).substr(at, piece));
            EXPECT_LE(splitter.Pending(), 64 + piece);
            while (splitter.Next(line)) {
                if (!line.empty()) {
                    lines.emplace_back(line, splitter.LastCut());
                }
            }
        }
        const std::vector<std::pair<std::string, bool>> expected = {
            {"MESSAGE " + std::string(56, 'm'), true},
            {"3,4", false},
            {std::string(64, 'x'), true},
            {"OK", false}};
        EXPECT_EQ(lines, expected);
    }
}

// INFO lines come apart into key and value (the value all after the key's blank); anything else
// is no INFO line.
TEST(LineProtocolTest, InfoLinesComeApart) {
    const struct {
        const char* line;
        bool info;
        const char* key;
        const char* value;
    } cases[] = {
        {"INFO timeout_turn 5000", true, "timeout_turn", "5000"},
        {"INFO style fast play", true, "style", "fast play"},
        {"INFO time_left 5\r", true, "time_left", "5"},
        {"INFO rule", true, "rule", ""},
        {"INFO", false, "", ""},
        {"INFO ", false, "", ""},
        {"INFOS a b", false, "", ""},
        {"TURN 3,4", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto info = LineProtocol::ParseInfo(c.line);
        ASSERT_EQ(info.has_value(), c.info);
        if (info) {
            EXPECT_EQ(info->key, c.key);
            EXPECT_EQ(info->value, c.value);
        }
    }
}

TEST(LineProtocolTest, CommandsEndInLf) {
    EXPECT_EQ(LineProtocol::Turn({3, 17}), "TURN 3,17\n");
    EXPECT_EQ(LineProtocol::Info("timeout_turn", 5000), "INFO timeout_turn 5000\n");
    EXPECT_EQ(LineProtocol::Command(LineProtocol::StartGame(15)), "START 15\n");
    // X placed the first stone; the side asked owns its own stones as 1.
    const std::vector<CellPos> moves = {{9, 9}, {10, 10}, {9, 10}};
    EXPECT_EQ(LineProtocol::Board(moves, CELL_O), "BOARD\n9,9,2\n10,10,1\n9,10,2\nDONE\n");
    EXPECT_EQ(LineProtocol::Board(moves, CELL_X), "BOARD\n9,9,1\n10,10,2\n9,10,1\nDONE\n");
    EXPECT_EQ(LineProtocol::Board({}, CELL_X), "BOARD\nDONE\n");
}

}  // namespace
