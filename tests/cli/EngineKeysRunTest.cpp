// Line engines' keys as real engines receive them: send=board, the folder of their own and its
// lifetime, and names taken from ABOUT.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/TestScripts.h"
#include "tests/support/MatchProcess.h"
#include "tests/support/RecordParsers.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

namespace {

using Args = std::vector<std::string>;
namespace fs = std::filesystem;

// The values of the lines of `text` that begin with `prefix`, in order.
std::vector<std::string> After(const std::string& text, const std::string& prefix) {
    std::vector<std::string> values;
    for (const std::string& line : LinesOf(text)) {
        if (line.rfind(prefix, 0) == 0) {
            values.push_back(line.substr(prefix.size()));
        }
    }
    return values;
}

// The report engine in working directory `work` (made here), under `name` when given.
Args Reporter(const std::string& work, Args keys = {}) {
    fs::create_directories(work);
    Args args{"--engine", "cmd=" + LineTestEngine("report"), "protocol=line", "dir=" + work};
    args.insert(args.end(), keys.begin(), keys.end());
    return args;
}

Args Join(std::vector<Args> parts) {
    Args all;
    for (const Args& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// send=board: after BEGIN, every move of the engine is asked for with the whole position, the
// stones in the order played and marked from its side; the game is played and timed as with
// TURN, which the other engine gets.
TEST(EngineKeysRun, SendBoardGivesTheWholePositionEveryMove) {
    ScratchDir dir;
    const std::string json = dir.Path() + "b.json";
    const std::string boardWork = dir.Path() + "board", turnWork = dir.Path() + "turn";
    const MatchProcess::Result r =
        RunMatch(Fast(Join({{"-n", "2", "--json", json},
                            Reporter(boardWork, {"name=B", "send=board"}),
                            Reporter(turnWork, {"name=T"})})),
                 dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string board = MatchProcess::ReadFile(boardWork + "/report.txt");
    const std::string turn = MatchProcess::ReadFile(turnWork + "/report.txt");
    EXPECT_EQ(board.find("TURN"), std::string::npos) << board;
    EXPECT_NE(turn.find("\nTURN 1,0\n"), std::string::npos) << turn;
    // Game 1: B is X, and both play the first empty cell of the row.
    EXPECT_NE(board.find("\nBEGIN\nINFO time_left 2147483647\nBOARD\n0,0,1\n1,0,2\nDONE\n"
                         "INFO time_left 2147483647\nBOARD\n0,0,1\n1,0,2\n2,0,1\n3,0,2\nDONE\n"),
              std::string::npos)
        << board;
    // Game 2: B is O; its first request is the position after X's first move.
    EXPECT_NE(board.find("\nBOARD\n0,0,2\nDONE\nINFO time_left 2147483647\nBOARD\n0,0,2\n1,0,1\n"
                         "2,0,2\nDONE\n"),
              std::string::npos)
        << board;
    EXPECT_EQ(After(board, "BEGIN").size(), 1u);
    // One request a move: X's five down the first column is its 41st move.
    EXPECT_EQ(After(board, "BOARD").size(), 40u + 40u);
    const std::vector<std::string> records = LinesOf(MatchProcess::ReadFile(json));
    ASSERT_EQ(records.size(), 2u);
    for (const std::string& line : records) {
        const auto record = ParseJson(line);
        ASSERT_TRUE(record.has_value()) << line;
        EXPECT_EQ(record->at("end"), "five");
        EXPECT_EQ(record->at("moves").size(), 81u);
        EXPECT_EQ(record->at("move_ms").size(), 81u);
    }
}

// Each line engine has a folder of its own for the run, told at every game, which its processes
// of all its games share (-j 2 runs two at once) and the other engine of a self-play does not;
// it is writable in the sandbox too. Without --engine-log it goes with the run; under
// --engine-log DIR it is DIR/N-NAME, kept and used as it is by the next run.
TEST(EngineKeysRun, EachEngineHasAFolderForTheRun) {
    for (const bool sandbox : {false, true}) {
        for (const bool logged : {false, true}) {
            SCOPED_TRACE(std::string(sandbox ? "--sandbox" : "no sandbox") +
                         (logged ? ", --engine-log" : ""));
            ScratchDir dir;
            const std::string logs = dir.Path() + "logs";
            const std::string work1 = dir.Path() + "w1", work2 = dir.Path() + "w2";
            Args args = Fast(Join({{"-n", "4", "-j", "2"}, Reporter(work1), Reporter(work2)}));
            if (sandbox) {
                args.insert(args.begin(), "--sandbox");
            }
            if (logged) {
                args.insert(args.begin(), {"--engine-log", logs});
            }
            const MatchProcess::Result r = RunMatch(args, dir.Path());
            ASSERT_EQ(r.status, 0) << r.err;
            std::vector<std::string> folders;
            for (const std::string& work : {work1, work2}) {
                const std::string report = MatchProcess::ReadFile(work + "/report.txt");
                EXPECT_EQ(report.find("cannot write"), std::string::npos) << report;
                const std::vector<std::string> told = After(report, "INFO folder ");
                ASSERT_EQ(told.size(), 4u) << report;
                EXPECT_EQ(std::set<std::string>(told.begin(), told.end()).size(), 1u) << report;
                folders.push_back(told[0]);
                // The last game to look found the lines of all four.
                int most = 0;
                for (const std::string& count : After(report, "games in folder ")) {
                    most = std::max(most, std::stoi(count));
                }
                EXPECT_EQ(most, 4) << report;
            }
            EXPECT_NE(folders[0], folders[1]);
            if (!logged) {
                EXPECT_FALSE(fs::exists(folders[0]));
                EXPECT_FALSE(fs::exists(folders[1]));
                continue;
            }
            const std::string own1 = fs::absolute(logs + "/1-test-report").lexically_normal();
            const std::string own2 = fs::absolute(logs + "/2-test-report#2").lexically_normal();
            EXPECT_EQ(folders, (std::vector<std::string>{own1, own2}));
            const MatchProcess::Result again = RunMatch(args, dir.Path());
            ASSERT_EQ(again.status, 0) << again.err;
            EXPECT_EQ(LinesOf(MatchProcess::ReadFile(own1 + "/games.txt")).size(), 8u);
            EXPECT_EQ(LinesOf(MatchProcess::ReadFile(own2 + "/games.txt")).size(), 8u);
        }
    }
}

// --name-from-about: a line engine without name= goes by its ABOUT name and version, kept apart
// from every other engine's name; an engine given its name, a file engine and a line engine
// whose ABOUT cannot be had keep theirs, the last named on standard error.
TEST(EngineKeysRun, NamesFromAbout) {
    ScratchDir dir;
    const std::string json = dir.Path() + "a.json";
    const MatchProcess::Result r =
        RunMatch(Fast({"-n", "2", "-j", "4", "--name-from-about", "--json", json,
                       "line:" + LineTestEngine("report"), "line:" + LineTestEngine("report"),
                       "--engine", "cmd=" + TrivialEngine(), "name=test-report 1", "--",
                       "line:" + LineTestEngine("error"), "line:" + LineTestEngine("first")}),
                 dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("quintor-match: test-error: --name-from-about: it did not start: "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; it keeps the name of its file\n"), std::string::npos) << r.err;
    std::set<std::string> names;
    for (const std::string& line : LinesOf(MatchProcess::ReadFile(json))) {
        const auto record = ParseJson(line);
        ASSERT_TRUE(record.has_value()) << line;
        names.insert(record->at("x").get<std::string>());
        names.insert(record->at("o").get<std::string>());
    }
    EXPECT_EQ(names, (std::set<std::string>{"test-report 1#2", "test-report 1#3", "test-report 1",
                                            "test-error", "test-first 1"}));
}

}  // namespace
