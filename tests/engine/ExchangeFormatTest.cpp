#include "engine/ExchangeFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace quintor::game;
using namespace quintor::engine;

namespace {

// An empty board: 20 lines of 20 '-' each ending in CR LF, 440 bytes; the marks are one byte.
TEST(ExchangeFormatTest, EmptyBoardAndMarks) {
    const std::string text = FormatBoard(Board());
    ASSERT_EQ(text.size(), 440u);
    for (int y = 0; y < BOARD_SIZE; ++y) {
        EXPECT_EQ(text.substr(y * 22, 22), std::string(20, '-') + "\r\n") << "row " << y;
    }
    EXPECT_EQ(FormatMark(CELL_X), "x");
    EXPECT_EQ(FormatMark(CELL_O), "o");
}

// x runs along a line and y down the lines: (3, 0) is the 4th character of the first line,
// (0, 1) the first of the second, (19, 19) the last before the final CR LF.
TEST(ExchangeFormatTest, StonesLandAtTheirColumnAndRow) {
    Board board;
    board.SetCell(3, 0, CELL_X);
    board.SetCell(0, 1, CELL_O);
    board.SetCell(19, 19, CELL_X);
    const std::string text = FormatBoard(board);
    EXPECT_EQ(text.substr(0, 22), "---x----------------\r\n");
    EXPECT_EQ(text.substr(22, 22), "o-------------------\r\n");
    EXPECT_EQ(text.substr(418), "-------------------x\r\n");
}

struct AnswerCase {
    std::string content;
    AnswerResult result;
    int x = 0;
    int y = 0;
};

// The "%d,%d" rules on the first line of at most 9 bytes.
TEST(ExchangeFormatTest, AnswerTable) {
    using R = AnswerResult;
    const AnswerCase cases[] = {
        {"7,12\r\n", R::Read, 7, 12},
        {"7,12", R::Read, 7, 12},
        {"7, 12", R::Read, 7, 12},    // white space before a number
        {" \t7,\n", R::WrongFormat},  // the line ends before the second number
        {"7 ,12", R::WrongFormat},    // the comma must follow the first number
        {"-1,5", R::Read, -1, 5},     // parses; the board refuses it later
        {"20,3", R::Read, 20, 3},
        {"+3,-0", R::Read, 3, 0},
        {"7,12 and more text", R::Read, 7, 12},
        {"1,2abcdefghi", R::Read, 1, 2},   // 12 characters: the tail is cut off
        {"      1,23", R::Read, 1, 2},     // cut after the ninth: "      1,2"
        {"        1,2 ", R::WrongFormat},  // cut after the ninth: no comma left
        {"123456,789", R::Read, 123456, 78},
        {"1234567890,1", R::WrongFormat},  // no comma within 9 bytes
        {"", R::NoLine},
        {"x", R::WrongFormat},         // the mark left by an engine that did not answer
        {"\r\n7,12", R::WrongFormat},  // an empty first line
        {",7", R::WrongFormat},
        {"7,", R::WrongFormat},
        {"- 7,1", R::WrongFormat},  // a sign must touch its digits
        {"7,+", R::WrongFormat},
        {std::string("1,2\0junk", 8), R::Read, 1, 2},
        {std::string("1\0,2", 4), R::WrongFormat},  // a NUL byte ends the line
        {std::string("\0", 1), R::WrongFormat},
        {"\xff\xfe\x01,\x80", R::WrongFormat},
    };
    for (const AnswerCase& c : cases) {
        int x = -99, y = -99;
        EXPECT_EQ(ParseAnswer(c.content, x, y), c.result) << '"' << c.content << '"';
        if (c.result == R::Read) {
            EXPECT_EQ(x, c.x) << '"' << c.content << '"';
            EXPECT_EQ(y, c.y) << '"' << c.content << '"';
        } else {
            EXPECT_EQ(x, -99);  // untouched unless read
        }
    }
}

// What the parser reports it tolerated, on answers it reads: a plain "x,y" line reports nothing,
// with any line end; every liberty is named, blanks as the parser knows them (all six).
TEST(ExchangeFormatTest, AnswerLeniencyTable) {
    const struct {
        std::string content;
        const char* taken;  // b blanks, p plus sign, t trailing text, c cut, m more lines
    } cases[] = {
        {"7,12", ""},          {"7,12\n", ""},
        {"7,12\r\n", ""},      {"7,12\r", ""},
        {"-1,-19\r\n", ""},    {"123,45678\r\n", ""},  // nine bytes and the line end: nothing cut
        {" 7,12", "b"},        {"7,\v12", "b"},
        {"\f7,12", "b"},       {"+7,12", "p"},
        {"7,+12", "p"},        {"7,12 ", "t"},
        {"7,12\r\r\n", "t"},   {std::string("7,12\0", 5), "t"},
        {"1,2345678901", "c"},  // the cut goes through the second number
        {"1,2 move 1", "tc"},  {"7,12\nlog", "m"},
        {"7,12\r\n\r\n", "m"}, {" +7,12 x\n\n", "bptm"},
    };
    for (const auto& c : cases) {
        int x = 0, y = 0;
        AnswerLeniency l;
        l.cut = true;  // reset by every call
        const AnswerResult result = ParseAnswer(c.content, x, y, l);
        ASSERT_EQ(result, AnswerResult::Read) << '"' << c.content << '"';
        const std::string taken = std::string(l.blanks ? "b" : "") + (l.plusSign ? "p" : "") +
                                  (l.trailingText ? "t" : "") + (l.cut ? "c" : "") +
                                  (l.moreLines ? "m" : "");
        EXPECT_EQ(taken, c.taken) << '"' << c.content << '"';
        EXPECT_EQ(l.Any(), !taken.empty());
    }
    // An answer that does not parse reports no liberties, even those met before it failed.
    int x = 0, y = 0;
    AnswerLeniency l;
    EXPECT_EQ(ParseAnswer(" +7 ,12\nlog", x, y, l), AnswerResult::WrongFormat);
    EXPECT_FALSE(l.Any());
}

}  // namespace
