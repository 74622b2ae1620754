// Runs and records of many games: the runner's and merge's memory stays flat as the games grow,
// merge takes the records in any order, and a damaged line in the middle of a record file is
// named and skipped.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/MatchCommand.h"
#include "match/records/JsonWriter.h"
#include "match/schedule/ScheduleTag.h"
#include "tests/support/MatchProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::match;
using namespace quintor::game;

namespace {

// Under the sanitizers the resident size is the sanitizer's: freed memory waits in its quarantine
// and every allocation has shadow memory. There the runs and merges are checked, not their sizes.
#ifdef QUINTOR_SANITIZED
constexpr bool kSizesMeasure = false;
#else
constexpr bool kSizesMeasure = true;
#endif

using Args = std::vector<std::string>;
namespace fs = std::filesystem;

// The largest resident size of process `pid` so far (VmHWM) in kB; 0 once it has ended.
long PeakKb(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Starts the peak of this process afresh from its present size, where the kernel allows it.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The records of `games` games between two engines: varied results, failures with reasons and
// moves, so that no two games are alike.
std::vector<GameRecord> MadeGames(int games) {
    std::vector<GameRecord> records;
    for (int n = 1; n <= games; ++n) {
        GameRecord r;
        r.game = n;
        r.xEngine = n % 2 == 1 ? 0 : 1;
        r.oEngine = 1 - r.xEngine;
        r.xName = r.xEngine == 0 ? "alpha" : "beta";
        r.oName = r.oEngine == 0 ? "alpha" : "beta";
        const int kind = (n * 7919) % 11;
        r.outcome.winner = kind < 5 ? CELL_X : kind < 9 ? CELL_O : CELL_EMPTY;
        r.outcome.end = kind == 9   ? GameEnd::FullBoard
                        : kind == 4 ? GameEnd::Timeout
                                    : GameEnd::Five;
        if (r.outcome.end == GameEnd::Timeout) {
            r.outcome.cause = "no move within 1000 ms in game " + std::to_string(n);
        }
        // The first two stones spell the game number.
        r.moves = {{n % 20, n / 20 % 20}, {n / 400 % 20, n / 8000 % 20}};
        for (int i = 0; i < 22; ++i) {
            r.moves.push_back({(i * 3) % 20, i / 3 + 1});
        }
        r.moveMs.assign(r.moves.size(), n % 5);
        records.push_back(std::move(r));
    }
    return records;
}

ScheduleTag MadeTag(int games) {
    return ScheduleTag::Make({"alpha", "beta"}, {2, TournamentKind::RoundRobin, games, 1}, "");
}

// Writes `records` as JSON lines of the schedule of `games` games, in the order given.
void WriteRecords(const std::string& path, const std::vector<GameRecord>& records, int games) {
    const std::string schedule = MadeTag(games).Json();
    std::ofstream out(path, std::ios::binary);
    for (const GameRecord& r : records) {
        out << JsonWriter::Format(r, schedule);
    }
}

struct Merged {
    int status = 0;
    std::string out;
    std::string err;
    std::string summary;  // the --summary-json document
};

// `quintor-match merge` in this process, so that its memory can be watched.
Merged Merge(const Args& files, const std::string& summary) {
    std::ostringstream out, err;
    Args args = {"merge", "--summary-json", summary};
    args.insert(args.end(), files.begin(), files.end());
    Merged m;
    m.status = quintor::cli::MatchCommand(out, err, false).Run(args, [] { return false; });
    m.out = out.str();
    m.err = err.str();
    m.summary = MatchProcess::ReadFile(summary);
    return m;
}

std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A generated record of 40 000 games merges in memory that does not hold the games (the records
// alone are about 20 MB), and the same games split over two files, one of them backwards, give
// the same summary byte for byte: pairs, first failure reasons and all.
TEST(LongRun, MergeOfALargeRecordInAnyOrder) {
    constexpr int kGames = 40000;
    ScratchDir dir;
    std::vector<GameRecord> games = MadeGames(kGames);
    const std::string all = dir.Path() + "all.jsonl";
    WriteRecords(all, games, kGames);
    const std::string early = dir.Path() + "early.jsonl", late = dir.Path() + "late.jsonl";
    WriteRecords(late, {games.begin() + kGames / 2, games.end()}, kGames);
    games.resize(kGames / 2);
    std::reverse(games.begin(), games.end());
    WriteRecords(early, games, kGames);
    games.clear();
    games.shrink_to_fit();

    ResetPeak();
    const long before = PeakKb("self");
    const Merged inOrder = Merge({all}, dir.Path() + "all.json");
    const long grown = PeakKb("self") - before;
    ASSERT_EQ(inOrder.status, 0) << inOrder.err;
    EXPECT_EQ(inOrder.out.rfind("Games: 40000 of 40000 finished\n", 0), 0u) << inOrder.out;
    if (kSizesMeasure) {
        EXPECT_LT(grown, 8 * 1024) << "kB more while merging " << kGames << " games";
    }

    const Merged shuffled = Merge({late, early}, dir.Path() + "shuffled.json");
    EXPECT_EQ(shuffled.status, 0) << shuffled.err;
    EXPECT_EQ(shuffled.out, inOrder.out);
    EXPECT_EQ(shuffled.summary, inOrder.summary);
    EXPECT_EQ(inOrder.out.find("games repeat"), std::string::npos) << inOrder.out;
    EXPECT_NE(inOrder.out.find("  alpha timeout: no move within 1000 ms in game 18\n"
                               "  beta timeout: no move within 1000 ms in game 7\n"),
              std::string::npos)
        << "the first reasons in game order:\n"
        << inOrder.out;
}

// Lines cut short or damaged in the middle of a record file are named by file and line and
// skipped; the other games are counted, the skipped ones named among the missing, exit status 1.
// Records of another schedule are still refused outright.
TEST(LongRun, DamagedLinesInTheMiddleAreNamedAndSkipped) {
    constexpr int kGames = 10;
    ScratchDir dir;
    const std::string good = dir.Path() + "good.jsonl", bad = dir.Path() + "bad.jsonl";
    WriteRecords(good, MadeGames(kGames), kGames);
    std::vector<std::string> lines = FileLines(good);
    lines[3] = lines[3].substr(0, lines[3].size() / 2);  // a write cut short, then others after it
    lines[6] = "\x01garbage";
    {
        std::ofstream out(bad, std::ios::binary);
        for (const std::string& line : lines) {
            out << line << "\n";
        }
    }
    const Merged whole = Merge({good}, dir.Path() + "good.json");
    ASSERT_EQ(whole.status, 0) << whole.err;

    const Merged damaged = Merge({bad}, dir.Path() + "bad.json");
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out.rfind("Games: 8 of 10 finished\n", 0), 0u) << damaged.out;
    for (const char* line :
         {":4: not a game record of quintor-match", ":7: not a game record of quintor-match"}) {
        EXPECT_NE(damaged.err.find("quintor-match: warning: " + bad + line), std::string::npos)
            << damaged.err;
    }
    EXPECT_NE(damaged.err.find("2 of 10 games are missing: 4, 7\n"), std::string::npos)
        << damaged.err;
    EXPECT_NE(damaged.err.find("2 lines skipped"), std::string::npos) << damaged.err;

    // The good file fills the gaps: all games there, but the damaged lines still fail the merge.
    const Merged filled = Merge({bad, good}, dir.Path() + "filled.json");
    EXPECT_EQ(filled.status, 2) << "game 1 twice";
    EXPECT_NE(filled.err.find(good + ":1: game 1 is there twice: also at " + bad + ":1"),
              std::string::npos)
        << filled.err;

    const std::string other = dir.Path() + "other.jsonl";
    WriteRecords(other, MadeGames(2), 2);
    const Merged foreign = Merge({bad, other}, dir.Path() + "foreign.json");
    EXPECT_EQ(foreign.status, 2);
    EXPECT_NE(foreign.err.find(other + ":1: game 1 belongs to another schedule"), std::string::npos)
        << foreign.err;
}

// A few thousand quick games between two line engines at -j 2, from the shipped openings so that
// every game differs: the runner's largest resident size barely moves from the first tenth of the
// run to its end. (It kept every game before: about 2 kB a game of these.)
TEST(LongRun, RunnerMemoryStaysFlat) {
    constexpr int kGames = 4000;
    ScratchDir dir;
    const std::string engine = "line:" + LineTestEngine("first");
    const std::string json = dir.Path() + "run.jsonl", sgf = dir.Path() + "run.sgf";
    MatchProcess run({"--settle-ms", "0", "--quiet", "-n", std::to_string(kGames), "-j", "2",
                      "--openings", "default", "--json", json, "--sgf", sgf, engine, engine},
                     dir.Path());
    const std::string pid = std::to_string(run.Pid());
    long early = 0, last = 0;
    std::uintmax_t firstLine = 0;
    for (long now; (now = PeakKb(pid)) > 0;) {
        last = now;
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(json, ec);
        if (firstLine == 0 && !ec && size > 0) {
            const std::vector<std::string> lines = FileLines(json);
            firstLine = lines.empty() ? 0 : lines[0].size() + 1;
        }
        if (early == 0 && firstLine > 0 && size >= firstLine * kGames / 10) {
            early = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const MatchProcess::Result r = run.Wait();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FileLines(json).size(), static_cast<std::size_t>(kGames));
    EXPECT_NE(r.out.find("\nGames: 4000 of 4000 finished\n"), std::string::npos) << r.out;
    ASSERT_GT(early, 0) << "never saw the run at a tenth of its games";
    if (kSizesMeasure) {
        EXPECT_LT(last - early, 2 * 1024)
            << "kB more from game ~400 to game 4000 (" << early << " kB then)";
    }
}

}  // namespace
