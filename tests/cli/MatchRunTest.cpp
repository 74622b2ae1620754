// The real quintor-match executable against real engines built by the project.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/Board.h"
#include "match/openings/OpeningBook.h"
#include "platform/Affinity.h"
#include "tests/cli/TestScripts.h"
#include "tests/support/MatchProcess.h"
#include "tests/support/RecordParsers.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"
#include "tests/support/WaitFor.h"

using namespace quintor::game;
using namespace quintor::platform;

using namespace quintor::match;

namespace {

using Args = std::vector<std::string>;
namespace fs = std::filesystem;

// Fills the board in a pattern without five: two of them play a 400-move draw.
std::string FillEngine() {
    return EnginePath("fill-engine");
}

// The name of an engine in the records and the summary: its file name.
std::string NameOf(const std::string& engine) {
    return fs::path(engine).filename().string();
}

// The engine wait where engines end by themselves: far above what they need, since the time is
// not what is tested; and where they hang: short, to keep the tests quick.
const std::string kAnswerWaitMs = "10000";
const std::string kHangWaitMs = "1000";

// The lines of `text`, which must all be complete.
std::vector<std::string> Lines(const std::string& text) {
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "the last record is not complete";
    return LinesOf(text);
}

struct Game {
    Json json;
    std::vector<SgfNode> sgf;
};

// The JSON and SGF records of a run, which must pair up line by line.
std::vector<Game> ReadGames(const std::string& jsonPath, const std::string& sgfPath) {
    const std::vector<std::string> json = Lines(MatchProcess::ReadFile(jsonPath));
    const std::vector<std::string> sgf = Lines(MatchProcess::ReadFile(sgfPath));
    EXPECT_EQ(json.size(), sgf.size());
    std::vector<Game> games;
    for (std::size_t i = 0; i < json.size() && i < sgf.size(); ++i) {
        const auto j = ParseJson(json[i]);
        const auto s = SgfReader::Parse(sgf[i]);
        EXPECT_TRUE(j.has_value()) << json[i];
        EXPECT_TRUE(s.has_value()) << sgf[i];
        if (j && s) {
            games.push_back({*j, *s});
        }
    }
    return games;
}

// The SGF moves replay legally to the JSON moves, and the final position agrees with the
// recorded end: five for the winner only at the last move, a full board for a draw, and for an
// engine failure no five with the loser being the side to move.
void ExpectConsistent(const Game& g) {
    const Json& moves = g.json.at("moves");
    ASSERT_EQ(g.sgf.size(), 1 + moves.size());
    ASSERT_EQ(g.json.at("move_ms").size(), moves.size());
    EXPECT_EQ(g.sgf[0].find("PB")->second, g.json.at("x").get<std::string>());
    EXPECT_EQ(g.sgf[0].find("PW")->second, g.json.at("o").get<std::string>());
    EXPECT_EQ(g.json.at("first").get<std::string>(), "x");
    Board board;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(board.FindWinner(), 0) << "a five before the last move";
        const char* colour = i % 2 == 0 ? "B" : "W";
        const auto node = g.sgf[i + 1].find(colour);
        ASSERT_NE(node, g.sgf[i + 1].end()) << "move " << i;
        ASSERT_EQ(node->second.size(), 2u);
        // An engine's move carries its time, and what it had left where it played on a clock.
        const auto comment = g.sgf[i + 1].find("C");
        if (i < g.json.value("opening_moves", 0u)) {
            EXPECT_EQ(comment, g.sgf[i + 1].end()) << "move " << i;
        } else {
            ASSERT_NE(comment, g.sgf[i + 1].end()) << "move " << i;
            std::string time = std::to_string(g.json.at("move_ms").at(i).get<long long>()) + " ms";
            if (g.json.contains("clock_ms") && !g.json["clock_ms"].at(i).is_null()) {
                time += ", " + std::to_string(g.json["clock_ms"][i].get<long long>()) + " ms left";
            }
            EXPECT_EQ(comment->second, time) << "move " << i;
        }
        const int x = node->second[0] - 'a', y = node->second[1] - 'a';
        EXPECT_EQ(x, moves.at(i).at(0).get<int>());
        EXPECT_EQ(y, moves.at(i).at(1).get<int>());
        ASSERT_TRUE(board.Inside(x, y));
        ASSERT_EQ(board.Cell(x, y), CELL_EMPTY);
        board.SetCell(x, y, i % 2 == 0 ? CELL_X : CELL_O);
    }
    const std::string end = g.json.at("end").get<std::string>(),
                      result = g.json.at("result").get<std::string>();
    const bool xMoved = moves.size() % 2 == 1;
    if (end == "five") {
        EXPECT_EQ(board.FindWinner(), xMoved ? CELL_X : CELL_O);
        EXPECT_EQ(result, xMoved ? "1-0" : "0-1");
        EXPECT_EQ(g.sgf[0].find("RE")->second, xMoved ? "B+" : "W+");
    } else if (end == "full_board" || end == "adjudicated") {
        EXPECT_EQ(board.IsFull(), end == "full_board");
        EXPECT_EQ(board.FindWinner(), 0);
        EXPECT_EQ(result, "1/2-1/2");
    } else {
        EXPECT_EQ(board.FindWinner(), 0);
        EXPECT_EQ(result, xMoved ? "1-0" : "0-1") << "the side to move failed";
        EXPECT_EQ(g.sgf[0].find("RE")->second, xMoved ? "B+F" : "W+F");
    }
    EXPECT_EQ(g.sgf[0].find("GC")->second, end);
}

// The runner removes every game's exchange directory; only its empty parent stays.
void ExpectNoExchangeLeftovers(const std::string& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_directory()) {
            EXPECT_TRUE(fs::is_empty(e.path())) << e.path();
        }
    }
}

// A short match to the end: records in game order with colours swapped every game, moves that
// replay, and a summary that agrees with the records.
TEST(MatchRun, ShortMatchRecordsParseBackAndReplay) {
    ScratchDir dir;
    const std::string json = dir.Path() + "m.json", sgf = dir.Path() + "m.sgf";
    const MatchProcess::Result r = RunMatch(
        Fast({"--games", "3", "--json", json, "--sgf=" + sgf, SampleEngine(), TrivialEngine()}),
        dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<Game> games = ReadGames(json, sgf);
    ASSERT_EQ(games.size(), 3u);
    int sampleWins = 0;
    for (int i = 0; i < 3; ++i) {
        const Game& g = games[i];
        EXPECT_EQ(g.json.at("game").get<int>(), i + 1);
        EXPECT_EQ(g.json.at("x").get<std::string>(),
                  i % 2 == 0 ? "sample-engine" : "trivial-engine");
        EXPECT_EQ(g.json.at("o").get<std::string>(),
                  i % 2 == 0 ? "trivial-engine" : "sample-engine");
        EXPECT_TRUE(g.json.at("message").is_null());
        ExpectConsistent(g);
        sampleWins += g.json.at("result").get<std::string>() == (i % 2 == 0 ? "1-0" : "0-1");
    }
    EXPECT_NE(r.out.find("Games: 3 of 3 finished\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Score of sample-engine vs trivial-engine: " + std::to_string(sampleWins) +
                         " - " + std::to_string(3 - sampleWins) + " - 0  ["),
              std::string::npos)
        << r.out;
    ExpectNoExchangeLeftovers(dir.Path());
}

// Moves of a JSON record as cells.
std::vector<CellPos> MovesOf(const Json& record) {
    std::vector<CellPos> moves;
    for (const Json& m : record.at("moves")) {
        moves.push_back({m.at(0).get<int>(), m.at(1).get<int>()});
    }
    return moves;
}

// With the shipped openings two deterministic engines play as many distinct games as games:
// each opening twice, once with each engine as X, its stones the first moves of both records,
// the records replaying to their final positions; the summary warns of no repeats.
TEST(MatchRun, DefaultOpeningsMakeEveryGameDistinct) {
    ScratchDir dir;
    const std::string json = dir.Path() + "o.json", sgf = dir.Path() + "o.sgf";
    const std::string guide = EnginePath("guide/guide-c");
    const MatchProcess::Result r =
        RunMatch(Fast({"-n", "20", "-j", "2", "--openings", "default", "--json", json, "--sgf", sgf,
                       SampleEngine(), guide}),
                 dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const quintor::Result<OpeningBook> book = OpeningBook::Load("default", OpeningFormat::Detect);
    ASSERT_TRUE(book) << book.Message();
    const std::vector<Game> games = ReadGames(json, sgf);
    ASSERT_EQ(games.size(), 20u);
    std::set<std::vector<std::pair<int, int>>> distinct;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i + 1);
        const Game& g = games[i];
        ExpectConsistent(g);
        const Opening& opening = book->At(i / 2);
        EXPECT_EQ(g.json.at("opening").get<int>(), opening.line);
        EXPECT_EQ(g.json.at("opening_moves").get<int>(), static_cast<int>(opening.moves.size()));
        const std::vector<CellPos> moves = MovesOf(g.json);
        ASSERT_GT(moves.size(), opening.moves.size());
        EXPECT_TRUE(std::equal(opening.moves.begin(), opening.moves.end(), moves.begin()));
        EXPECT_EQ(g.json.at("x").get<std::string>(), i % 2 == 0 ? "sample-engine" : "guide-c");
        EXPECT_NE(
            g.sgf[0].find("C")->second.find("Opening from line " + std::to_string(opening.line)),
            std::string::npos);
        std::vector<std::pair<int, int>> key;
        for (const CellPos& m : moves) {
            key.emplace_back(m.x, m.y);
        }
        distinct.insert(key);
    }
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_EQ(r.out.rfind("Openings: default, " + std::to_string(book->Size()) +
                              " in the offset format, file order, starting at 1\n",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(r.out.find("repeat"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nPairs of sample-engine: LL "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" (10 complete)\nPair Elo difference: "), std::string::npos) << r.out;
}

// --openings-transform plays each opening in the eight symmetries in turn, under renju on a small
// board: each pair's first stones are its opening turned by the symmetry its records name, the
// records replay, and a resumed run finds them its own.
TEST(MatchRun, OpeningsTransformPlaysEverySymmetry) {
    ScratchDir dir;
    const std::string json = dir.Path() + "t.json", sgf = dir.Path() + "t.sgf";
    const std::string file = dir.Path() + "openings.txt";
    std::ofstream(file) << "0,0, 1,0, 2,1\n";
    const Args args = Fast({"-n", "16", "-j", "2", "--rule", "renju", "--board-size", "15",
                            "--openings", file, "--openings-transform", "--json", json, "--sgf",
                            sgf, "line:" + EnginePath("sample-line-engine"),
                            "line:" + EnginePath("line-fill-engine")});
    const MatchProcess::Result r = RunMatch(args, dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", each in the eight symmetries of the board\n"), std::string::npos)
        << r.out;
    const std::vector<std::string> lines = Lines(MatchProcess::ReadFile(json));
    ASSERT_EQ(lines.size(), 16u);
    const std::vector<CellPos> opening{{7, 7}, {8, 7}, {9, 8}};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i + 1);
        const auto record = ParseJson(lines[i]);
        ASSERT_TRUE(record);
        const Symmetry symmetry = static_cast<Symmetry>(i / 2);
        EXPECT_EQ(record->at("symmetry").get<std::string>(), SymmetryName(symmetry));
        const std::vector<CellPos> moves = MovesOf(*record);
        ASSERT_GE(moves.size(), opening.size());
        for (std::size_t m = 0; m < opening.size(); ++m) {
            EXPECT_EQ(moves[m], Transform(opening[m], symmetry, 15));
        }
    }
    const std::string sgfText = MatchProcess::ReadFile(sgf);
    EXPECT_NE(sgfText.find("Opening from line 1 (antidiagonal)"), std::string::npos);
    Args resume = args;
    resume.push_back("--resume");
    const MatchProcess::Result again = RunMatch(resume, dir.Path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Lines(MatchProcess::ReadFile(json)).size(), 16u);
}

// The number of complete records in a JSON Lines file.
std::size_t RecordCount(const std::string& path) {
    const std::string text = MatchProcess::ReadFile(path);
    return std::count(text.begin(), text.end(), '\n');
}

// A sequential test between a clearly stronger and a weaker engine stops early with H1 after a
// complete pair; the games that were running finish and are recorded and counted. Resuming the
// decided run plays nothing more and prints the same summary, however often it is resumed.
TEST(MatchRun, SprtStopsEarlyWhenTheAnswerIsKnown) {
    ScratchDir dir;
    const std::string json = dir.Path() + "s.json";
    const Args args = Fast({"-n", "400", "-j", "2", "--openings", "default", "--json", json,
                            "--sprt", "elo0=0", "elo1=100", SampleEngine(), TrivialEngine()});
    const MatchProcess::Result r = RunMatch(args, dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::smatch m = [&] {
        std::smatch found;
        std::regex_search(r.out, found, std::regex("Games: ([0-9]+) of 400 finished\n"));
        return found;
    }();
    ASSERT_FALSE(m.empty()) << r.out;
    const int games = std::stoi(m[1]);
    EXPECT_LT(games, 60) << r.out;
    EXPECT_EQ(RecordCount(json), static_cast<std::size_t>(games));
    std::smatch decided;
    ASSERT_TRUE(std::regex_search(
        r.out, decided,
        std::regex("SPRT: H1 accepted, LLR [0-9.]+ >= 2\\.94 after "
                   "([0-9]+) games(?: \\([-0-9.]+ with the games that were running\\))?; "
                   "bounds \\(-2\\.94, 2\\.94\\), "
                   "elo0 0, elo1 100, alpha 0\\.05, beta 0\\.05")))
        << r.out;
    const int decidedAt = std::stoi(decided[1]);
    EXPECT_EQ(decidedAt % 2, 0) << "decided after a complete pair";
    EXPECT_LE(games - decidedAt, 2) << "at most the running games were added";

    const std::string records = MatchProcess::ReadFile(json);
    Args resume = args;
    resume.insert(resume.begin(), "--resume");
    for (int again = 0; again < 2; ++again) {
        const MatchProcess::Result resumed = RunMatch(resume, dir.Path());
        ASSERT_EQ(resumed.status, 0) << resumed.err;
        EXPECT_EQ(resumed.out, r.out);
        EXPECT_EQ(MatchProcess::ReadFile(json), records) << "a decided test played on";
    }
}

// An engine against a copy of itself never makes the test accept H1, however the openings fall.
TEST(MatchRun, SprtNeverFavoursAnEngineOverItself) {
    ScratchDir dir;
    const std::string copy = dir.Path() + "sample-copy";
    fs::copy_file(SampleEngine(), copy);
    const MatchProcess::Result r =
        RunMatch(Fast({"-n", "12", "-j", "2", "--openings", "default", "--openings-order", "random",
                       "--seed", "11", "--sprt", "elo1=5", SampleEngine(), copy}),
                 dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("H1 accepted"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("random order (seed 11)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nSPRT: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Pairs of sample-engine: LL 0, LD 0, WL+DD 6, WD 0, WW 0"),
              std::string::npos)
        << r.out;
}

// Without openings, deterministic engines replay the same games, and the summary says so.
TEST(MatchRun, RepeatedGamesAreFlagged) {
    ScratchDir dir;
    const MatchProcess::Result r =
        RunMatch(Fast({"-n", "6", SampleEngine(), EnginePath("guide/guide-c")}), dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n4 of 6 games repeat an earlier game move for move: the statistics "
                         "below overstate their confidence; use --openings\n"),
              std::string::npos)
        << r.out;
}

// An engine file whose name holds quotes, brackets, backslashes, a control character, Czech
// letters and a byte that is not UTF-8 still gives records that parse back, with the name as
// valid UTF-8.
TEST(MatchRun, HostileEngineNameStaysParseable) {
    ScratchDir dir;
    const std::string name = "we\"ird]\\(;B[aa])\x01\xff-Kolečko";
    fs::copy_file(TrivialEngine(), dir.Path() + name);
    const std::string json = dir.Path() + "h.json", sgf = dir.Path() + "h.sgf",
                      pgn = dir.Path() + "h.pgn";
    const MatchProcess::Result r =
        RunMatch(Fast({"--json", json, "--sgf", sgf, "--pgn", pgn, SampleEngine(),
                       dir.Path() + name}),
                 dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    // pgn-extract, a reader of chess games, takes both games whole, names and results.
    ToolProcess extract("/usr/games/pgn-extract", {"-s", "--output", dir.Path() + "out.pgn", pgn},
                        dir.Path());
    const ToolProcess::Result extracted = extract.Wait();
    EXPECT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(extracted.err, "");
    const std::string out = MatchProcess::ReadFile(dir.Path() + "out.pgn");
    EXPECT_EQ(std::count(out.begin(), out.end(), '['), 2 * (9 + 1)) << out;  // one in a name
    EXPECT_NE(out.find("[White \"sample-engine\"]\n[Black \"we\\\"ird]\\\\(;B[aa]) "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[Result \"1-0\"]"), std::string::npos) << out;
    const std::vector<Game> games = ReadGames(json, sgf);
    ASSERT_EQ(games.size(), 2u);
    const std::string shown = "we\"ird]\\(;B[aa])\x01\xEF\xBF\xBD-Kolečko";
    EXPECT_EQ(games[0].json.at("o").get<std::string>(), shown);
    EXPECT_EQ(games[1].json.at("x").get<std::string>(), shown);
    for (const Game& g : games) {
        ExpectConsistent(g);
    }
}

// Deterministic engines give the same records and summary at any concurrency. ENGINE1 is slowed
// down when it plays X, so at concurrency 2 each even game ends before the odd game started with
// it, yet the records come out in game order.
TEST(MatchRun, ConcurrencyKeepsRecordsAndResults) {
    ScratchDir engines;
    const std::string slowAsX =
        Script(engines.Path(), "slow-as-x",
               "[ \"$(cat tah.dat)\" = x ] && sleep 0.05\nexec '" + SampleEngine() + "'\n");
    std::string records[2][3];
    for (int j = 1; j <= 2; ++j) {
        ScratchDir dir;
        const std::string json = dir.Path() + "m.json", sgf = dir.Path() + "m.sgf";
        const MatchProcess::Result r =
            RunMatch(Fast({"-n", "4", "-j", std::to_string(j), "--json", json, "--sgf", sgf,
                           slowAsX, TrivialEngine()}),
                     dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        records[j - 1][0] = WithoutTimes(MatchProcess::ReadFile(json));
        records[j - 1][1] = WithoutTimes(MatchProcess::ReadFile(sgf));
        records[j - 1][2] = WithoutMoveTimes(r.out);
        ExpectNoExchangeLeftovers(dir.Path());
    }
    EXPECT_EQ(Lines(records[0][0]).size(), 4u);
    EXPECT_EQ(records[0][0], records[1][0]);
    EXPECT_EQ(records[0][1], records[1][1]);
    EXPECT_EQ(records[0][2], records[1][2]);
}

// The numbers of the failure table row of `name` in the summary.
std::string FailureRow(const std::string& summary, const std::string& name) {
    const std::size_t at = summary.find("\n  " + name + " ");
    if (at == std::string::npos) {
        return "<no row>";
    }
    const std::size_t end = summary.find('\n', at + 1);
    return std::regex_replace(summary.substr(at + 3 + name.size(), end - at - 3 - name.size()),
                              std::regex(" +"), " ");
}

// A game's message: null for 0.
void ExpectMessage(const Json& record, int message) {
    if (message == 0) {
        EXPECT_TRUE(record.at("message").is_null()) << record.at("message");
    } else {
        EXPECT_EQ(record.at("message").get<int>(), message);
    }
}

// When every game ended in a failed start, no game could be played: the runner says so and
// exits 1; it named the engine that could not start, with the reason and the doctor, at once.
void ExpectNoGamePlayed(const MatchProcess::Result& r, const std::string& name) {
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("quintor-match: " + name + " could not be started: "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("quintor-match: check it with: quintor-doctor "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("no game could be played"), std::string::npos) << r.err;
}

// Each way an engine can fail ends the game against that engine, with the kind, the message and
// the reason recorded, whether it plays X (game 2) or O (game 1), and counted in its row of the
// summary, with the first reason below the table.
TEST(MatchRun, FailureKindsGoAgainstTheFailingEngine) {
    ScratchDir dir;
    const struct {
        std::string engine;
        std::string end;
        int message;
        std::string row;  // launch_failed exchange_failed bad_answer illegal_move crashed timeout
        std::string reason;  // a part of the recorded reason
        std::string waitMs = kAnswerWaitMs;
    } cases[] = {
        {Script(dir.Path(), "not-executable", "echo 0,0 > tah.dat\n",
                fs::perms::owner_read | fs::perms::owner_write),
         "launch_failed", 105, " 2 0 0 0 0 0", "no run permission"},
        {Script(dir.Path(), "removes-move-file", "rm -f tah.dat\n"), "exchange_failed", 106,
         " 0 2 0 0 0 0", "cannot read the move file: "},
        {TestEngine("silent"), "bad_answer", 107, " 0 0 2 0 0 0",
         "left the move file as it was (its mark alone)"},
        {TestEngine("garbage"), "bad_answer", 107, " 0 0 2 0 0 0", "answered \""},
        {TestEngine("crash"), "bad_answer", 107, " 0 0 2 0 0 0", "killed by SIG"},
        {TestEngine("fail-exit"), "bad_answer", 107, " 0 0 2 0 0 0",
         "(its mark alone); exited with status 3"},
        // Killed at its limit: a loss on time, though the window would read the move file.
        {TestEngine("hang-child"), "timeout", 0, " 0 0 0 0 0 2",
         "no move within its limit of 1000 ms: left the move file as it was (its mark alone); "
         "it was still running after ",
         kHangWaitMs},
        {TestEngine("occupied"), "illegal_move", 108, " 0 0 0 2 0 0", ", a taken cell"},
        {TestEngine("outside"), "illegal_move", 108, " 0 0 0 2 0 0", ", off the board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        const std::string json = dir.Path() + "f.json", sgf = dir.Path() + "f.sgf";
        fs::remove(json);
        fs::remove(sgf);
        const MatchProcess::Result r =
            RunMatch(Fast({"--timeout-ms", c.waitMs, "--json", json, "--sgf", sgf, "--log-games",
                           TrivialEngine(), c.engine}),
                     dir.Path());
        if (c.end == "launch_failed") {
            ExpectNoGamePlayed(r, NameOf(c.engine));
        } else {
            ASSERT_EQ(r.status, 0) << r.err;
        }
        const std::vector<Game> games = ReadGames(json, sgf);
        ASSERT_EQ(games.size(), 2u);
        for (const Game& g : games) {
            const bool failingIsX = g.json.at("x").get<std::string>() == NameOf(c.engine);
            EXPECT_EQ(g.json.at("result").get<std::string>(), failingIsX ? "0-1" : "1-0");
            EXPECT_EQ(g.json.at("end").get<std::string>(), c.end);
            ExpectMessage(g.json, c.message);
            EXPECT_NE(g.json.at("reason").get<std::string>().find(c.reason), std::string::npos)
                << g.json.at("reason");
            ExpectConsistent(g);
        }
        EXPECT_NE(r.out.find("First reasons\n  " + NameOf(c.engine) + " " + c.end + ": "),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(": 2 - 0 - 0  [1.000]"), std::string::npos) << r.out;
        // Without --engine-log the engines' standard error went nowhere: the summary says where
        // it could go. --log-games gave a line for each game, with the reason.
        EXPECT_NE(r.out.find("The engines' standard error was not kept"),
                  std::string::npos)
            << r.out;
        for (const std::string game : {"Game 1 of 2: ", "Game 2 of 2: "}) {
            const std::size_t at = r.err.find(game);
            ASSERT_NE(at, std::string::npos) << r.err;
            const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
            EXPECT_NE(line.find(" (X) vs "), std::string::npos) << line;
            EXPECT_NE(line.find(", " + c.end + ": " + NameOf(c.engine) + ": "), std::string::npos)
                << line;
            EXPECT_TRUE(std::regex_search(line, std::regex(", [0-9]+ moves?, [0-9]+\\.[0-9] s$")))
                << line;
        }
        EXPECT_EQ(FailureRow(r.out, "trivial-engine"), " 0 0 0 0 0 0") << r.out;
        EXPECT_EQ(FailureRow(r.out, NameOf(c.engine)), c.row) << r.out;
    }
}

// A file engine that spoils its exchange directory after every valid answer (opens it to everyone,
// or puts a directory, a link or a FIFO in place of plocha.dat) costs only itself, as X and as
// O: its first spoiling is a warning in its game's record, its second the loss, and its
// opponent, with an exchange directory of its own, never loses for it. What the link led to is
// untouched.
TEST(MatchRun, SpoilingEngineCostsOnlyItself) {
    ScratchDir dir;
    const std::string victim = dir.Path() + "victim";
    std::ofstream(victim) << "7,7";
    setenv("QUINTOR_TEST_VICTIM", victim.c_str(), 1);
    const std::string spoiler = TestEngine("spoil");
    for (const char* kind : {"open", "board-dir", "board-link", "board-fifo"}) {
        SCOPED_TRACE(kind);
        setenv("QUINTOR_TEST_SPOIL", kind, 1);
        const std::string json = dir.Path() + "s.json", sgf = dir.Path() + "s.sgf";
        fs::remove(json);
        fs::remove(sgf);
        const MatchProcess::Result r = RunMatch(
            Fast({"-j", "2", "--json", json, "--sgf", sgf, TrivialEngine(), spoiler}), dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Game> games = ReadGames(json, sgf);
        ASSERT_EQ(games.size(), 2u);
        for (const Game& g : games) {
            const int side = g.json.at("x").get<std::string>() == NameOf(spoiler) ? 0 : 1;
            EXPECT_EQ(g.json.at("result").get<std::string>(), side == 0 ? "0-1" : "1-0");
            EXPECT_EQ(g.json.at("end").get<std::string>(), "exchange_failed");
            EXPECT_EQ(g.json.at("message").get<int>(), 106);
            EXPECT_EQ(g.json.at("reason").get<std::string>().rfind(
                          "left its exchange directory spoilt again after its last turn: ", 0),
                      0u)
                << g.json.at("reason");
            const int opening = g.json.at("opening_moves").get<int>();
            int spoilerMoves = 0;
            for (int i = opening; i < static_cast<int>(g.json.at("moves").size()); ++i) {
                spoilerMoves += i % 2 == side;
            }
            EXPECT_EQ(spoilerMoves, 2);
            ASSERT_EQ(g.json.at("warnings").size(), 1u) << g.json;
            const Json& warning = g.json.at("warnings").at(0);
            EXPECT_EQ(warning.at("side").get<std::string>(), side == 0 ? "x" : "o");
            EXPECT_NE(warning.at("text").get<std::string>().find("; it was made afresh"),
                      std::string::npos)
                << warning;
            ExpectConsistent(g);
        }
        EXPECT_EQ(FailureRow(r.out, "trivial-engine"), " 0 0 0 0 0 0") << r.out;
        EXPECT_EQ(FailureRow(r.out, NameOf(spoiler)), " 0 2 0 0 0 0") << r.out;
    }
    unsetenv("QUINTOR_TEST_SPOIL");
    unsetenv("QUINTOR_TEST_VICTIM");
    EXPECT_EQ(MatchProcess::ReadFile(victim), "7,7");
    ExpectNoExchangeLeftovers(dir.Path());
}

// Processes whose working directory is below `dir` (the match's exchange directories live there):
// what a match left running.
int ProcessesIn(const std::string& dir) {
    int count = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc", ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        std::error_code linkError;
        const std::string cwd = fs::read_symlink(it->path() / "cwd", linkError).string();
        count += !linkError && cwd.rfind(dir, 0) == 0;
    }
    return count;
}

// Each way a line engine fails ends the game against it with its kind (crashed and timeout with
// no message), counted in its row, and nothing of it is left running.
TEST(MatchRun, LineEngineFailureKinds) {
    ScratchDir dir;
    const struct {
        std::string behaviour;
        std::string end;
        int message;  // 0: null
        std::string row;
        std::string reason;  // a part of the recorded reason
        std::string waitMs = kAnswerWaitMs;
    } cases[] = {
        {"no-ok", "launch_failed", 105, " 2 0 0 0 0 0", "no answer to START 20 within ",
         kHangWaitMs},
        {"error", "launch_failed", 105, " 2 0 0 0 0 0", "START 20 answered \"ERROR cannot play"},
        {"garbage", "bad_answer", 107, " 0 0 2 0 0 0", "answered \"hello there\""},
        {"occupied", "illegal_move", 108, " 0 0 0 2 0 0", ", a taken cell"},
        {"crash", "crashed", 0, " 0 0 0 0 2 0", "killed by SIGSEGV"},
        // The last three lines of its standard error, as it ended.
        {"last-words", "crashed", 0, " 0 0 0 0 2 0",
         ": exited with status 3; its standard error ended with: \"searching\" \"depth 7\" "
         "\"assertion failed: no legal move\""},
        {"hang", "timeout", 0, " 0 0 0 0 0 2", "no move within 1000 ms and a margin of 300 ms",
         kHangWaitMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const std::string json = dir.Path() + "l.json", sgf = dir.Path() + "l.sgf";
        fs::remove(json);
        fs::remove(sgf);
        const MatchProcess::Result r =
            RunMatch(Fast({"--tc", c.waitMs, "--json", json, "--sgf", sgf, TrivialEngine(),
                           "line:" + LineTestEngine(c.behaviour)}),
                     dir.Path());
        if (c.end == "launch_failed") {
            ExpectNoGamePlayed(r, "test-" + c.behaviour);
        } else {
            ASSERT_EQ(r.status, 0) << r.err;
        }
        const std::vector<Game> games = ReadGames(json, sgf);
        ASSERT_EQ(games.size(), 2u);
        for (const Game& g : games) {
            const bool failingIsX = g.json.at("x").get<std::string>() == "test-" + c.behaviour;
            EXPECT_EQ(g.json.at("result").get<std::string>(), failingIsX ? "0-1" : "1-0");
            EXPECT_EQ(g.json.at("end").get<std::string>(), c.end);
            ExpectMessage(g.json, c.message);
            const std::string reason = g.json.at("reason").get<std::string>();
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            if (c.end == "crashed") {
                // It names the move it died on: the one after the last on the board.
                EXPECT_EQ(reason.rfind(
                              "at move " + std::to_string(g.json.at("moves").size() + 1) + ": ", 0),
                          0u)
                    << reason;
            }
            ExpectConsistent(g);
        }
        EXPECT_EQ(FailureRow(r.out, "test-" + c.behaviour), c.row) << r.out;
        EXPECT_EQ(ProcessesIn(dir.Path()), 0);
        ExpectNoExchangeLeftovers(dir.Path());
    }
}

// An engine whose start failed in its first two games for the same reason is not started again:
// its other games are lost at once, each saying so with the reason.
TEST(MatchRun, FailedStartsAreNotTriedAgain) {
    ScratchDir dir;
    const std::string json = dir.Path() + "s.json", sgf = dir.Path() + "s.sgf";
    const std::string refusal = "START 20 answered \"ERROR cannot play here\"";
    const MatchProcess::Result r =
        RunMatch(Fast({"--tc", kAnswerWaitMs, "-n", "6", "--json", json, "--sgf", sgf,
                       TrivialEngine(), "line:" + LineTestEngine("error")}),
                 dir.Path());
    ExpectNoGamePlayed(r, "test-error");
    const std::vector<Game> games = ReadGames(json, sgf);
    ASSERT_EQ(games.size(), 6u);
    for (std::size_t i = 0; i < games.size(); ++i) {
        const Json& g = games[i].json;
        EXPECT_EQ(g.at("end").get<std::string>(), "launch_failed");
        EXPECT_EQ(g.at("reason").get<std::string>(),
                  i < 2 ? refusal : "not started again: " + refusal);
        ExpectConsistent(games[i]);
    }
    EXPECT_EQ(FailureRow(r.out, "test-error"), " 6 0 0 0 0 0") << r.out;
}

// File and line engines in one match, two games at once: the line fill engine and the file fill
// engine fill the board to a draw whatever the colours (TURN after TURN for 200 moves), the
// line sample engine plays its file twin, the chatty engine's move-like MESSAGE and DEBUG lines
// and its standard error go to its log with --engine-log and are never played, and the engine
// that ignores END is killed when the match ends.
TEST(MatchRun, FileAndLineEnginesMeet) {
    ScratchDir dir;
    const std::string logs = dir.Path() + "logs/of/today";  // made as mkdir -p makes it
    const struct {
        std::string engine1, engine2, end;
    } cases[] = {
        {"line:" + EnginePath("line-fill-engine"), FillEngine(), "full_board"},
        {"line:" + EnginePath("sample-line-engine"), SampleEngine(), "five"},
        {"line:" + LineTestEngine("chatty"), "line:" + LineTestEngine("ignore-end"), "five"},
        {"line:" + LineTestEngine("race"), "line:" + LineTestEngine("race"), "five"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine1 + " " + c.engine2);
        const std::string json = dir.Path() + "m.json", sgf = dir.Path() + "m.sgf";
        fs::remove(json);
        fs::remove(sgf);
        const MatchProcess::Result r =
            RunMatch(Fast({"-n", "4", "-j", "2", "--engine-log", logs, "--json", json, "--sgf", sgf,
                           c.engine1, c.engine2}),
                     dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Game> games = ReadGames(json, sgf);
        ASSERT_EQ(games.size(), 4u);
        for (const Game& g : games) {
            EXPECT_EQ(g.json.at("end").get<std::string>(), c.end);
            ExpectConsistent(g);
        }
        // Line engines have a limit per move: the summary shows their move times.
        EXPECT_NE(r.out.find("Move times\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" past the limit of 30000 ms, peak memory "), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("standard error was not kept"), std::string::npos) << r.out;
        EXPECT_EQ(ProcessesIn(dir.Path()), 0);
    }
    const std::string chatty = MatchProcess::ReadFile(logs + "/1-test-chatty.log");
    EXPECT_NE(chatty.find("MESSAGE 3,3\n"), std::string::npos) << chatty;
    EXPECT_NE(chatty.find("chatty is thinking\n"), std::string::npos) << chatty;
    EXPECT_TRUE(fs::exists(logs + "/2-fill-engine.log"));
}

// A clock with an increment: the engine is told its budget, then before every move what is left
// of it, grown by the increment after each of its moves; the records keep what was left after
// each move. An engine that spends more than its budget loses by time, the reason naming the
// budget, what it used and the move; the margin applies to the budget as to the move limit.
TEST(MatchRun, ClockWithIncrement) {
    ScratchDir dir;
    const std::string work = dir.Path() + "work";
    fs::create_directory(work);
    const std::string json = dir.Path() + "c.json", sgf = dir.Path() + "c.sgf";
    const MatchProcess::Result r =
        RunMatch(Fast({"--tc", "60000/600000+1000", "-n", "1", "--json", json, "--sgf", sgf,
                       "--engine", "cmd=" + LineTestEngine("report"), "protocol=line",
                       "dir=" + work, "--", TrivialEngine()}),
                 dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string report = MatchProcess::ReadFile(work + "/report.txt");
    EXPECT_NE(report.find("INFO timeout_turn 60000\nINFO timeout_match 600000\n"),
              std::string::npos)
        << report;
    std::vector<long long> told;
    const std::regex timeLeft("INFO time_left ([0-9]+)\n");
    for (auto it = std::sregex_iterator(report.begin(), report.end(), timeLeft);
         it != std::sregex_iterator(); ++it) {
        told.push_back(std::stoll((*it)[1]));
    }
    ASSERT_GE(told.size(), 3u) << report;
    EXPECT_EQ(told[0], 600000);
    const std::vector<Game> games = ReadGames(json, sgf);
    ASSERT_EQ(games.size(), 1u);
    ExpectConsistent(games[0]);
    const Json& clock = games[0].json.at("clock_ms");
    const Json& moveMs = games[0].json.at("move_ms");
    ASSERT_EQ(clock.size(), moveMs.size());
    for (std::size_t i = 0; i < clock.size(); ++i) {
        if (i % 2 == 1) {
            EXPECT_TRUE(clock[i].is_null()) << "the file engine plays on no clock";
            continue;
        }
        // Its clock after a move is what it was told before it, less the move, plus 1000; and
        // it is told that before its next move.
        const long long before = told.at(i / 2), after = clock[i].get<long long>();
        EXPECT_LE(after, before + 1000);
        EXPECT_GE(after, before + 1000 - moveMs[i].get<long long>() - 50);
        if (i / 2 + 1 < told.size()) {
            EXPECT_EQ(told[i / 2 + 1], after);
        }
    }
    EXPECT_GT(told.back(), 600000) << "the increment outgrows a quick engine's time";

    // 300 ms a move out of 700 with no increment, its own tc= under the match's margin: its
    // third move finds 100 ms left or a little less, and the engine still spends 300, past the
    // margin of 150.
    const std::string spentJson = dir.Path() + "s.json", spentSgf = dir.Path() + "s.sgf";
    const MatchProcess::Result s = RunMatch(
        Fast({"--tc-margin", "150", "-n", "1", "--json", spentJson, "--sgf", spentSgf, "--engine",
              "cmd=" + LineTestEngine("spend"), "protocol=line", "tc=300/700", "--",
              TrivialEngine()}),
        dir.Path());
    ASSERT_EQ(s.status, 0) << s.err;
    const std::vector<Game> spent = ReadGames(spentJson, spentSgf);
    ASSERT_EQ(spent.size(), 1u);
    ExpectConsistent(spent[0]);
    EXPECT_EQ(spent[0].json.at("end"), "timeout");
    EXPECT_EQ(spent[0].json.at("moves").size(), 4u);
    const std::string reason = spent[0].json.at("reason").get<std::string>();
    EXPECT_TRUE(std::regex_search(
        reason, std::regex("^game budget of 700 ms spent: used [0-9]+ ms in the game at move 5; "
                           "no move within [0-9]+ ms and a margin of 150 ms")))
        << reason;
}

// START is no part of the first move: an engine that loads for 2 s at START and then spends its
// 300 ms has a first move of about 300 ms in the record and the summary, and its start beside it.
TEST(MatchRun, StartIsNoPartOfTheFirstMove) {
    ScratchDir dir;
    const std::string json = dir.Path() + "s.json";
    const MatchProcess::Result r =
        RunMatch(Fast({"--tc", "300", "--json", json, "line:" + LineTestEngine("spend-load"),
                       "line:" + LineTestEngine("garbage")}),
                 dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> records = Lines(MatchProcess::ReadFile(json));
    ASSERT_EQ(records.size(), 2u);
    const auto first = ParseJson(records[0]);  // spend-load is X: one move, then garbage fails
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(first->at("x").get<std::string>(), "test-spend-load");
    const long long moveMs = first->at("move_ms").at(0).get<long long>();
    // It spends its limit by its own clock, which may read a millisecond short of ours.
    EXPECT_GE(moveMs, 250);
    EXPECT_LT(moveMs, 2000);
    EXPECT_GE(first->at("start_ms").at(0).get<long long>(), 2000);
    // Its longest move is the move alone, not the two seconds of its start.
    const std::size_t longest = r.out.find("test-spend-load  longest ");
    ASSERT_NE(longest, std::string::npos) << r.out;
    EXPECT_LT(std::stoll(r.out.substr(longest + std::strlen("test-spend-load  longest "))), 2000)
        << r.out;
}

// Settings per engine take effect: a line engine starts in its dir= with its args, is told its
// own tc, then its folder, its search limits and --each's and its own options by INFO after the
// game's; a file engine gets its args at every move; the names are those of the records, the
// summary and the log files; and the engines file gives the same.
TEST(MatchRun, EngineSettingsTakeEffect) {
    ScratchDir dir;
    const std::string work = dir.Path() + "work", logs = dir.Path() + "logs";
    fs::create_directory(work);
    fs::create_directory(logs);
    const std::string argsFile = dir.Path() + "file-args.txt";
    const std::string fileEngine =
        Script(dir.Path(), "file-engine",
               "printf '%s|' \"$@\" >> '" + argsFile + "'\nexec '" + TrivialEngine() + "'\n");
    const std::string json = dir.Path() + "s.json";
    const MatchProcess::Result r = RunMatch(Fast({"--tc",
                                                  "20000",
                                                  "--timeout-ms",
                                                  "25000",
                                                  "--engine-log",
                                                  logs,
                                                  "--json",
                                                  json,
                                                  "--engine",
                                                  "cmd=" + LineTestEngine("report"),
                                                  "name=Reporter",
                                                  "protocol=line",
                                                  "args=-a 'b c' \"\"",
                                                  "tc=30000/600000",
                                                  "memory=64M",
                                                  "dir=" + work,
                                                  "threads=3",
                                                  "nodes=5000",
                                                  "depth=7",
                                                  "option.style=fast play",
                                                  "--engine",
                                                  "cmd=" + fileEngine,
                                                  "name=Scripted",
                                                  "args=--depth 2",
                                                  "--each",
                                                  "option.max_memory=123",
                                                  "tc=5000"}),
                                            dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    // Every game begins with the same INFO lines (time_left and the request come before every
    // move); the folder is the engine's own beside its log.
    const std::string folder = fs::absolute(logs + "/1-Reporter").lexically_normal().string();
    const std::string report = std::regex_replace(
        MatchProcess::ReadFile(work + "/report.txt"),
        std::regex("(INFO time_left [0-9]+|BEGIN|TURN .*|BOARD|DONE|.*,.*,.*)\n"), "");
    const auto gameInfo = [&](int game) {
        return "INFO timeout_turn 30000\nINFO timeout_match 600000\nINFO max_memory 67108864\n"
               "INFO game_type 1\nINFO rule 0\nINFO folder " +
               folder + "\ngames in folder " + std::to_string(game) +
               "\nINFO thread_num 3\nINFO max_node 5000\nINFO max_depth 7\n"
               "INFO max_memory 123\nINFO style fast play\n";
    };
    EXPECT_EQ(report, "arg -a\narg b c\narg \n" + gameInfo(1) + gameInfo(2));
    EXPECT_EQ(MatchProcess::ReadFile(folder + "/games.txt"), "game\ngame\n");
    const std::string fileArgs = MatchProcess::ReadFile(argsFile);
    EXPECT_EQ(fileArgs.find("--depth|2|"), 0u) << fileArgs;
    EXPECT_EQ(fileArgs.size() % std::string("--depth|2|").size(), 0u) << fileArgs;
    const std::vector<std::string> records = Lines(MatchProcess::ReadFile(json));
    ASSERT_EQ(records.size(), 2u);
    for (const std::string& line : records) {
        const auto record = ParseJson(line);
        ASSERT_TRUE(record.has_value()) << line;
        const std::set<std::string> names{record->at("x").get<std::string>(),
                                          record->at("o").get<std::string>()};
        EXPECT_EQ(names, (std::set<std::string>{"Reporter", "Scripted"}));
    }
    EXPECT_NE(r.out.find("Reporter"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Scripted"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(logs + "/1-Reporter.log"));
    EXPECT_TRUE(fs::exists(logs + "/2-Scripted.log"));
    // Each engine's move times against its own limit: the line engine's tc, the file engine's
    // wait.
    const std::regex reporterTimes(
        "\n  Reporter +longest \\d+ ms, 0 past the limit of 30000 ms, peak memory [0-9.]+ "
        "(B|KiB|MiB)\n");
    EXPECT_TRUE(std::regex_search(r.out, reporterTimes)) << r.out;
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("\n  Scripted +longest \\d+ ms, 0 past the limit of 25000 ms, "
                          "peak memory [0-9.]+ (B|KiB|MiB)\n")))
        << r.out;
    EXPECT_EQ(ProcessesIn(dir.Path()), 0);

    // The same engines from a file: the same records but for the move times.
    std::ofstream(dir.Path() + "engines.json")
        << "[{\"cmd\": \"" << LineTestEngine("report") << "\", \"name\": \"Reporter\",\n"
        << "  \"protocol\": \"line\", \"args\": [\"-a\", \"b c\", \"\"], \"tc\": "
           "\"30000/600000\",\n"
        << "  \"dir\": \"" << work << "\",\n"
        << "  \"threads\": 3, \"nodes\": 5000, \"depth\": \"7\",\n"
        << "  \"options\": {\"style\": \"fast play\"}},\n"
        << " {\"cmd\": \"" << fileEngine
        << "\", \"name\": \"Scripted\", \"args\": \"--depth 2\"}]\n";
    fs::remove(work + "/report.txt");
    const std::string fromFile = dir.Path() + "f.json";
    const MatchProcess::Result f =
        RunMatch(Fast({"--tc", "20000", "--timeout-ms", "25000", "--json", fromFile, "--engines",
                       dir.Path() + "engines.json", "--each", "option.max_memory=123"}),
                 dir.Path());
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_TRUE(std::regex_search(f.out, reporterTimes)) << f.out;
    EXPECT_EQ(WithoutTimes(MatchProcess::ReadFile(fromFile)),
              WithoutTimes(MatchProcess::ReadFile(json)));
    const std::string fileReport = MatchProcess::ReadFile(work + "/report.txt");
    EXPECT_EQ(fileReport.rfind("arg -a\narg b c\narg \nINFO", 0), 0u);
    EXPECT_NE(fileReport.find("\nINFO thread_num 3\nINFO max_node 5000\nINFO max_depth 7\n"
                              "INFO max_memory 123\nINFO style fast play\n"),
              std::string::npos)
        << fileReport;
}

// A board filled without five is a draw after all 400 moves; --draw-after N makes one of a game
// that reaches N moves without five, its own kind of end, and a five at the N-th move still wins.
TEST(MatchRun, DrawsByFullBoardAndByMoveCount) {
    const struct {
        std::string engine;
        Args drawAfter;
        const char* end;
        std::size_t moves;
        const char* score;
    } cases[] = {
        {FillEngine(), {}, "full_board", 400, ": 0 - 0 - 1  [0.500]"},
        {FillEngine(), {"--draw-after", "401"}, "full_board", 400, ": 0 - 0 - 1  [0.500]"},
        {FillEngine(), {"--draw-after", "100"}, "adjudicated", 100, ": 0 - 0 - 1  [0.500]"},
        {"line:" + LineTestEngine("first"), {"--draw-after", "81"}, "five", 81,
         ": 1 - 0 - 0  [1.000]"},
        {"line:" + LineTestEngine("first"), {"--draw-after", "80"}, "adjudicated", 80,
         ": 0 - 0 - 1  [0.500]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end + std::string(" at ") + std::to_string(c.moves));
        ScratchDir dir;
        const std::string json = dir.Path() + "d.json", sgf = dir.Path() + "d.sgf";
        Args args = Fast({"--games=1", "--json", json, "--sgf", sgf, c.engine, c.engine});
        args.insert(args.end(), c.drawAfter.begin(), c.drawAfter.end());
        const MatchProcess::Result r = RunMatch(args, dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Game> games = ReadGames(json, sgf);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].json.at("end").get<std::string>(), c.end);
        EXPECT_EQ(games[0].json.at("moves").size(), c.moves);
        ExpectConsistent(games[0]);
        EXPECT_NE(r.out.find(c.score), std::string::npos) << r.out;
    }
}

// An engine that takes more memory than its limit (a line engine itself, or a child it starts;
// a file engine in its short turn) loses with end kind memory, the limit and its peak named, whether a memory cgroup holds it or
// the runner watches its resident size (QUINTOR_MEMORY_WATCH=1); under the limit it plays on and
// its peak is recorded. The opponent's peak is recorded too, without a limit of its own.
TEST(MatchRun, MemoryLimitStopsTheEngineOverItAndRecordsPeaks) {
    constexpr std::uint64_t kMiB = 1 << 20;
    const struct {
        bool line;
        bool watch;
        const char* takes;  // the memory engine's arguments: mebibytes, and "child"
        Args limit;
        const char* end;
        std::uint64_t leastPeak;  // the memory engine's recorded peak is at least this
    } cases[] = {
        {true, false, "200", {"--memory-limit", "64M"}, "memory", 48 * kMiB},
        {true, false, "200 child", {"--memory-limit", "64m"}, "memory", 48 * kMiB},
        {true, true, "200", {"--memory-limit", "67108864"}, "memory", 64 * kMiB},
        {true, true, "200 child", {"--each", "memory=64M"}, "memory", 64 * kMiB},
        {true, false, "32", {"--memory-limit", "1G"}, "five", 32 * kMiB},
        {true, true, "32", {"--memory-limit", "1G"}, "five", 32 * kMiB},
        {true, false, "32", {}, "five", 32 * kMiB},
        {false, false, "200", {"--memory-limit", "64M"}, "memory", 48 * kMiB},
        {false, true, "200", {"--memory-limit", "64M"}, "memory", 64 * kMiB},
        {false, true, "32", {"--memory-limit", "1G"}, "five", 32 * kMiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line ? "line, " : "file, ") + (c.watch ? "watched, " : "") +
                     "takes " + c.takes);
        ScratchDir dir;
        const std::string json = dir.Path() + "m.json", sgf = dir.Path() + "m.sgf";
        Args args = Fast(c.limit);
        args.insert(args.end(),
                    {"-n", "2", "--json", json, "--sgf", sgf, "--engine",
                     "cmd=" + (c.line ? LineTestEngine("memory") : TestEngine("memory")),
                     c.line ? "protocol=line" : "protocol=file", std::string("args=") + c.takes,
                     "--", c.line ? "line:" + LineTestEngine("first") : TrivialEngine()});
        if (c.watch) {
            setenv("QUINTOR_MEMORY_WATCH", "1", 1);
        }
        const MatchProcess::Result r = RunMatch(args, dir.Path());
        unsetenv("QUINTOR_MEMORY_WATCH");
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.watch && !c.limit.empty()) {
            EXPECT_NE(r.err.find("memory limits are kept by watching"), std::string::npos) << r.err;
        }
        const std::vector<Game> games = ReadGames(json, sgf);
        ASSERT_EQ(games.size(), 2u);
        for (const Game& g : games) {
            ExpectConsistent(g);
            const int side = g.json.at("x").get<std::string>() == "test-memory" ? 0 : 1;
            EXPECT_EQ(g.json.at("end").get<std::string>(), c.end);
            const Json& peaks = g.json.at("peak_memory");
            ASSERT_EQ(peaks.size(), 2u);
            EXPECT_GE(peaks.at(side).get<std::uint64_t>(), c.leastPeak) << peaks;
            // The opponent's peak is known once it has moved (a file engine over the limit
            // loses its first move).
            if (side == 1 || g.json.at("moves").size() >= 2) {
                ASSERT_FALSE(peaks.at(1 - side).is_null()) << peaks;
                EXPECT_GT(peaks.at(1 - side).get<std::uint64_t>(), 0u) << peaks;
            }
            if (std::string(c.end) == "memory") {
                EXPECT_EQ(g.json.at("result").get<std::string>(), side == 0 ? "0-1" : "1-0");
                const std::string reason = g.json.at("reason").get<std::string>();
                EXPECT_NE(reason.find("at move "), std::string::npos) << reason;
                EXPECT_NE(reason.find("went over its memory limit of 64.0 MiB (67108864 bytes); "
                                      "its peak was "),
                          std::string::npos)
                    << reason;
            }
        }
        EXPECT_NE(r.out.find("peak memory "), std::string::npos) << r.out;
    }
}

// A record file that cannot be opened stops the runner before any game, with exit status 1.
TEST(MatchRun, UnwritableRecordFileExitsOne) {
    ScratchDir dir;
    const MatchProcess::Result r =
        RunMatch(Fast({"--json", dir.Path() + "missing/m.json", TrivialEngine(), TrivialEngine()}),
                 dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot open " + dir.Path() + "missing/m.json"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

// --stop-on-failure: the first crash ends the match with status 1, naming it; the games played
// until then are recorded, and no later game starts. Without it every game is played.
TEST(MatchRun, StopOnFailureEndsTheMatchAtTheFirstCrash) {
    ScratchDir dir;
    const std::string json = dir.Path() + "s.json";
    const MatchProcess::Result r =
        RunMatch(Fast({"-n", "6", "--stop-on-failure", "--json", json, TrivialEngine(),
                       "line:" + LineTestEngine("crash")}),
                 dir.Path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("quintor-match: stopped on the first failure (--stop-on-failure): game 1 "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("ended crashed: "), std::string::npos) << r.err;
    EXPECT_EQ(RecordCount(json), 1u);
    EXPECT_NE(r.out.find("Games: 1 of 6 finished"), std::string::npos) << r.out;

    fs::remove(json);
    const MatchProcess::Result all = RunMatch(
        Fast({"-n", "6", "--json", json, TrivialEngine(), "line:" + LineTestEngine("crash")}),
        dir.Path());
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(RecordCount(json), 6u);
}

// A second run on the JSON record file of a run still playing is refused at once, with the file
// named and nothing written; the first run goes on undisturbed.
TEST(MatchRun, SecondRunOnARecordFileIsRefused) {
    ScratchDir dir;
    const std::string json = dir.Path() + "l.json";
    MatchProcess first(Fast({"--games", "1000", "--json", json, SampleEngine(), TrivialEngine()}),
                       dir.Path());
    ASSERT_TRUE(WaitFor([&] { return RecordCount(json) >= 1; }));
    const MatchProcess::Result second =
        RunMatch(Fast({"-n", "2", "--json", json, SampleEngine(), TrivialEngine()}), dir.Path());
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err,
              "quintor-match: " + json + ": another run is writing to it (the file is locked)\n");
    first.Signal(SIGINT);
    const MatchProcess::Result stopped = first.Wait();
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    const std::vector<std::string> lines = Lines(MatchProcess::ReadFile(json));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(ParseJson(lines[i])->at("game").get<int>(), static_cast<int>(i) + 1);
    }
    // Once the first run has ended, the file is free again.
    const MatchProcess::Result resumed = RunMatch(
        Fast({"--resume", "-n", "2", "--json", json, SampleEngine(), TrivialEngine()}), dir.Path());
    EXPECT_NE(resumed.err.find("cannot resume"), std::string::npos) << "not refused as locked";
}

bool ProcessGone(pid_t pid) {
    return WaitFor([pid] { return kill(pid, 0) != 0; });
}

// The ids "<engine> <child>" that the hang-child engine writes into its exchange directory
// somewhere below `dir` once its child runs; empty until then.
std::string HangingIds(const std::string& dir) {
    std::error_code ec;  // game directories come and go while we look
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->path().filename() == "pids.txt") {
            const std::string ids = MatchProcess::ReadFile(it->path());
            if (ids.find(' ') != std::string::npos) {
                return ids;
            }
        }
    }
    return {};
}

// SIGINT, SIGTERM and SIGHUP (the terminal went away) in the middle of a match whose engine
// hangs (with a child) far longer than the test waits: the engine and its child are killed, the
// game folders removed, the finished games stay whole in both files, and the summary of the
// finished games is printed; the program ends by the signal.
TEST(MatchRun, InterruptKeepsFinishedGamesAndKillsEngines) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        ScratchDir dir;
        const std::string flag = dir.Path() + "hang-now";
        // Plays like the trivial engine until the flag exists, then hangs with a child.
        const std::string engine =
            Script(dir.Path(), "switching-engine",
                   "[ -e '" + flag + "' ] && exec '" + TestEngine("hang-child") + "'\nexec '" +
                       TrivialEngine() + "'\n");
        const std::string json = dir.Path() + "i.json", sgf = dir.Path() + "i.sgf";
        MatchProcess match(Fast({"--games", "1000", "--timeout-ms", "600000", "--json", json,
                                 "--sgf", sgf, SampleEngine(), engine}),
                           dir.Path());
        ASSERT_TRUE(WaitFor([&] {
            const std::string text = MatchProcess::ReadFile(json);
            return std::count(text.begin(), text.end(), '\n') >= 2;
        }));
        std::ofstream(flag).put('\n');
        std::string ids;
        ASSERT_TRUE(WaitFor([&] { return !(ids = HangingIds(dir.Path())).empty(); }));
        match.Signal(sig);
        const MatchProcess::Result r = match.Wait(std::chrono::seconds(20));
        EXPECT_EQ(r.status, 128 + sig) << r.err;
        const std::size_t blank = ids.find(' ');
        EXPECT_TRUE(ProcessGone(std::stoi(ids.substr(0, blank)))) << "the engine still runs";
        EXPECT_TRUE(ProcessGone(std::stoi(ids.substr(blank + 1)))) << "its child still runs";

        const std::vector<Game> games = ReadGames(json, sgf);
        ASSERT_GE(games.size(), 2u);
        for (std::size_t i = 0; i < games.size(); ++i) {
            EXPECT_EQ(games[i].json.at("game").get<int>(), static_cast<int>(i + 1));
            EXPECT_EQ(games[i].json.at("end").get<std::string>(), "five");
            ExpectConsistent(games[i]);
        }
        EXPECT_NE(r.out.find("Games: " + std::to_string(games.size()) +
                             " of 1000 finished (interrupted)\n"),
                  std::string::npos)
            << r.out;
        ExpectNoExchangeLeftovers(dir.Path());
    }
}

// The processes running `exe` with TMPDIR=`dir` in their environment (a run's engines); the
// engines of other tests running meanwhile have other directories.
std::vector<long> EnginesOfRun(const std::string& exe, const std::string& dir) {
    std::vector<long> pids;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos ||
            fs::read_symlink(entry.path() / "exe", ec) != fs::path(exe)) {
            continue;
        }
        const std::string environ = MatchProcess::ReadFile(entry.path() / "environ");
        if (environ.find(std::string("TMPDIR=") + dir + '\0') != std::string::npos) {
            pids.push_back(std::stol(name));
        }
    }
    return pids;
}

// SIGHUP while a line engine hangs in its move at -j 2 (both games waiting on the hanging line
// engine): both line engines are killed and the game folders removed before the program ends by
// the signal, as for Ctrl-C.
TEST(MatchRun, HangupKillsLineEnginesAndRemovesFolders) {
    ScratchDir dir;
    const std::string hang = fs::canonical(LineTestEngine("hang"));
    MatchProcess match(
        Fast({"--games", "4", "-j", "2", "--tc", "600000", TrivialEngine(), "line:" + hang}),
        dir.Path());
    std::vector<long> engines;
    ASSERT_TRUE(WaitFor([&] { return (engines = EnginesOfRun(hang, dir.Path())).size() == 2; }));
    match.Signal(SIGHUP);
    const MatchProcess::Result r = match.Wait(std::chrono::seconds(20));
    EXPECT_EQ(r.status, 128 + SIGHUP) << r.err;
    for (const long engine : engines) {
        EXPECT_TRUE(ProcessGone(engine)) << "a line engine still runs";
    }
    EXPECT_NE(r.out.find("(interrupted)"), std::string::npos) << r.out;
    ExpectNoExchangeLeftovers(dir.Path());
}

}  // namespace

// The scripted engines play one game against themselves on 15 x 15 under each rule: the same
// shape is a win, nothing, or black's forbidden move, and white's overline wins under renju. The
// records carry the rule, the board and the reason.
TEST(MatchRun, RulesJudgeTheScriptedShapes) {
    ScratchDir dir;
    const struct {
        std::string shape;
        std::string rule;
        std::string result;
        std::string end;
        std::string cause;  // empty: none in the record
        std::size_t moves;
    } cases[] = {
        {"double-three", "freestyle", "1-0", "five", "", 13},
        {"double-three", "standard", "1-0", "five", "", 13},
        {"double-three", "renju", "0-1", "forbidden", "double three", 9},
        {"double-four", "freestyle", "1-0", "five", "", 11},
        {"double-four", "renju", "0-1", "forbidden", "double four", 9},
        {"overline", "freestyle", "1-0", "five", "", 11},
        {"overline", "standard", "1-0", "five", "", 21},  // the six won nothing: five later
        {"overline", "renju", "0-1", "forbidden", "overline", 11},
        {"white-overline", "freestyle", "0-1", "five", "", 12},
        {"white-overline", "standard", "0-1", "five", "", 22},
        {"white-overline", "renju", "0-1", "five", "", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape + " under " + c.rule);
        const std::string json = dir.Path() + "r.json", sgf = dir.Path() + "r.sgf";
        fs::remove(json);
        fs::remove(sgf);
        const std::string engine = "line:" + LineScriptEngine(c.shape);
        const MatchProcess::Result r =
            RunMatch(Fast({"--tc", kAnswerWaitMs, "-n", "1", "--rule", c.rule, "--board-size", "15",
                           "--json", json, "--sgf", sgf, engine, engine}),
                     dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Rule: " + c.rule + ", board 15x15\n"), std::string::npos) << r.out;
        const std::vector<Game> games = ReadGames(json, sgf);
        ASSERT_EQ(games.size(), 1u);
        const Json& g = games[0].json;
        EXPECT_EQ(g.at("result").get<std::string>(), c.result);
        EXPECT_EQ(g.at("end").get<std::string>(), c.end);
        EXPECT_EQ(g.value("cause", std::string()), c.cause);
        EXPECT_EQ(g.at("moves").size(), c.moves);
        EXPECT_EQ(g.at("rule").get<std::string>(), c.rule);
        EXPECT_EQ(g.at("board_size").get<int>(), 15);
        const SgfNode& root = games[0].sgf[0];
        EXPECT_EQ(root.find("SZ")->second, "15");
        EXPECT_EQ(root.count("RU"), c.rule == "freestyle" ? 0u : 1u);
        EXPECT_EQ(root.find("GC")->second, c.cause.empty() ? c.end : c.end + ": " + c.cause);
        // Black's loss by its forbidden move is counted against it (ENGINE1, X in the game) in the
        // summary, by cause.
        const std::regex forbidden("\nForbidden moves\n  script-" + c.shape + " +1: " + c.cause +
                                   " 1\n");
        EXPECT_EQ(std::regex_search(r.out, forbidden), !c.cause.empty()) << r.out;
    }
}

// Line engines play boards from 5 x 5 up: the sample line engine plays the smallest and a middle
// size to the end with legal moves (a board of 5 fills up or holds a five), and refuses a board
// its own does not hold with ERROR and the reason, which the runner passes on.
TEST(MatchRun, SampleLineEngineOnSmallAndLargeBoards) {
    ScratchDir dir;
    const std::string sample = "line:" + EnginePath("sample-line-engine");
    for (const int size : {5, 9}) {
        SCOPED_TRACE(size);
        const std::string json = dir.Path() + std::to_string(size) + ".json";
        const MatchProcess::Result r =
            RunMatch(Fast({"-n", "2", "--board-size", std::to_string(size), "--json", json, sample,
                           "--engine", "cmd=" + sample.substr(5), "protocol=line", "name=again"}),
                     dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& line : Lines(MatchProcess::ReadFile(json))) {
            const auto record = ParseJson(line);
            ASSERT_TRUE(record);
            EXPECT_EQ(record->at("board_size").get<int>(), size);
            const std::string end = record->at("end").get<std::string>();
            EXPECT_TRUE(end == "five" || end == "full_board") << line;
            std::set<std::pair<int, int>> cells;
            for (const CellPos& m : MovesOf(*record)) {
                EXPECT_TRUE(m.x >= 0 && m.x < size && m.y >= 0 && m.y < size) << line;
                cells.emplace(m.x, m.y);
            }
            EXPECT_EQ(cells.size(), record->at("moves").size());
        }
    }
    const MatchProcess::Result refused =
        RunMatch(Fast({"-n", "2", "--board-size", "21", sample, sample}), dir.Path());
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("ERROR unsupported board size 21: this engine plays boards of 5 to "
                               "20 cells a side"),
              std::string::npos)
        << refused.err;
}

// The CPUs of every "cpus LIST" line an engine wrote to its log (LIST as Linux writes it, "0-1,4").
std::vector<std::set<int>> CpusReported(const std::string& log) {
    std::vector<std::set<int>> sets;
    for (const std::string& line : Lines(MatchProcess::ReadFile(log))) {
        if (line.rfind("cpus ", 0) != 0) {
            continue;
        }
        std::set<int> cpus;
        std::stringstream list(line.substr(5));
        for (std::string range; std::getline(list, range, ',');) {
            const std::size_t dash = range.find('-');
            const int first = std::stoi(range.substr(0, dash));
            const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
            for (int cpu = first; cpu <= last; ++cpu) {
                cpus.insert(cpu);
            }
        }
        sets.push_back(cpus);
    }
    return sets;
}

// The calling thread on `cpus` for as long as this lives, so that a runner it starts meanwhile
// may use those alone; then back on its own.
class RunnerCpus {
  public:
    explicit RunnerCpus(const std::vector<int>& cpus) {
        sched_getaffinity(0, sizeof m_own, &m_own);
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int cpu : cpus) {
            CPU_SET(cpu, &set);
        }
        EXPECT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    }
    ~RunnerCpus() { sched_setaffinity(0, sizeof m_own, &m_own); }
    RunnerCpus(const RunnerCpus&) = delete;
    RunnerCpus& operator=(const RunnerCpus&) = delete;

  private:
    cpu_set_t m_own;
};

// --affinity: of the CPUs the runner may use, each engine of the two games played at once gets
// one of its own, which its process reports as its only one (no CPU reported twice: the kept
// engines of the two games share none); with fewer than four each game gets one, which both its
// engines report; without it every engine may use all of them. -j asking for more games at once
// than CPUs is refused before any engine starts.
TEST(MatchRun, AffinityPinsEveryEngineToACpuOfItsOwn) {
    const quintor::Result<std::vector<int>> usable = quintor::platform::Affinity::UsableCpus();
    ASSERT_TRUE(usable) << usable.Message();
    if (usable->size() < 4) {
        GTEST_SKIP() << "needs four CPUs";
    }
    const std::vector<int>& u = *usable;
    ScratchDir dir;
    const std::string engine = LineTestEngine("cpus");
    const Args engines{"line:" + engine, "--engine", "cmd=" + engine, "protocol=line", "name=again"};
    struct Case {
        std::size_t cpus;  // the first this many of ours are the runner's
        bool affinity;
        std::string header;  // the runner's first line
    };
    const std::string shared = "Affinity: 3 CPUs for 4 engines at once: each game played at once "
                               "on a CPU of its own, which its two engines share: ";
    for (const Case& c : {
             Case{4, true,
                  "Affinity: each engine of the games played at once on a CPU of its own: " +
                      std::to_string(u[0]) + "+" + std::to_string(u[1]) + ", " +
                      std::to_string(u[2]) + "+" + std::to_string(u[3]) + "\n"},
             Case{3, true, shared + std::to_string(u[0]) + ", " + std::to_string(u[1]) + "\n"},
             Case{4, false, "Games: 8 of 8 finished\n"},
         }) {
        SCOPED_TRACE(std::to_string(c.cpus) + (c.affinity ? " pinned" : " free"));
        const std::string logs = dir.Path() + std::to_string(c.cpus) + (c.affinity ? "p" : "f");
        Args args = Fast({"-n", "8", "-j", "2", "--engine-log", logs});
        if (c.affinity) {
            args.push_back("--affinity");
        }
        args.insert(args.end(), engines.begin(), engines.end());
        const std::vector<int> runner(u.begin(), u.begin() + static_cast<long>(c.cpus));
        MatchProcess::Result r;
        {
            const RunnerCpus pin(runner);
            r = RunMatch(args, dir.Path());
        }
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), c.header);
        // One process of each engine for each game played at once.
        const std::vector<std::set<int>> first = CpusReported(logs + "/1-test-cpus.log");
        const std::vector<std::set<int>> second = CpusReported(logs + "/2-again.log");
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(first.size(), second.size());
        std::multiset<int> firstCpus, secondCpus;
        for (const std::vector<std::set<int>>* sets : {&first, &second}) {
            for (const std::set<int>& cpus : *sets) {
                if (!c.affinity) {
                    EXPECT_EQ(cpus, std::set<int>(runner.begin(), runner.end()));
                    continue;
                }
                ASSERT_EQ(cpus.size(), 1u) << *cpus.begin();
                // With three, the third is left unused.
                EXPECT_TRUE(std::set<int>(runner.begin(), runner.begin() + (c.cpus == 4 ? 4 : 2))
                                .count(*cpus.begin()))
                    << *cpus.begin();
                (sets == &first ? firstCpus : secondCpus).insert(*cpus.begin());
            }
        }
        if (c.cpus == 4 && c.affinity) {
            std::multiset<int> all = firstCpus;
            all.insert(secondCpus.begin(), secondCpus.end());
            EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), all.size());
        } else if (c.affinity) {
            EXPECT_EQ(firstCpus, secondCpus);
        }
    }

    const std::string logs = dir.Path() + "refused";
    MatchProcess::Result refused;
    {
        const RunnerCpus pin({u[0], u[1], u[2]});
        refused = RunMatch(Fast({"-j", "4", "--affinity", "--engine-log", logs, "line:" + engine,
                                 "line:" + engine}),
                           dir.Path());
    }
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "quintor-match: --affinity: -j 4 plays 4 games at once, but this machine lets us "
              "use 3 CPUs\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(fs::exists(logs));  // no engine was started
}

// An engine on the exchange files has a 20 x 20 board only: any other size is refused before a
// game is played, with the reason; on 20 x 20 under renju it plays.
TEST(MatchRun, FileEngineRefusedOffTwentyByTwenty) {
    ScratchDir dir;
    const std::string json = dir.Path() + "f.json";
    const MatchProcess::Result refused =
        RunMatch(Fast({"--board-size", "15", "--json", json, TrivialEngine(),
                       "line:" + LineScriptEngine("overline")}),
                 dir.Path());
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("trivial-engine: an engine on the exchange files plays on a 20x20 "
                               "board only, not on 15x15"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(json));
    const MatchProcess::Result played = RunMatch(
        Fast({"--rule", "renju", "--json", json, TrivialEngine(), TrivialEngine()}), dir.Path());
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(Lines(MatchProcess::ReadFile(json)).size(), 2u);
}
