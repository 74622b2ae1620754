// What line engines start in the runner: descendants that leave their engine's group are ended
// with every game, and what a run killed outright left is ended by the next run.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/MarkedProcesses.h"
#include "tests/support/MatchProcess.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"
#include "tests/support/WaitFor.h"

namespace {

using Args = std::vector<std::string>;
namespace fs = std::filesystem;

// The line engine that starts a daemon (setsid) before every move.
std::string DetachEngine() {
    return "line:" + EnginePath("line/detach");
}

Args Quick(Args args) {
    args.insert(args.begin(), {"--settle-ms", "0", "--quiet"});
    return args;
}

// The exchange directory of run `pid` with TMPDIR `dir`.
std::string RunDirOf(const std::string& dir, long pid) {
    return dir + "quintor-match-" + std::to_string(getuid()) + "/pid-" + std::to_string(pid) +
           "/";
}

// Over a run of many games at -j 2 the daemons of a game end with it: at most those of the
// games in play are alive at once (one per move of the engine), far fewer than the run started,
// and none is left when the run is over.
TEST(DescendantRun, EscapedDescendantsEndWithEveryGame) {
    ScratchDir dir;
    const int games = 40;
    MatchProcess match(Quick({"--games", std::to_string(games), "-j", "2", TrivialEngine(),
                              DetachEngine()}),
                       dir.Path());
    const long run = match.Pid();
    std::size_t most = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            most = std::max(most, MarkedProcesses(run).sessionLeaders.size());
            return ProcessEnded(run);
        },
        std::chrono::minutes(5)));
    const MatchProcess::Result r = match.Wait();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The engine moves at most 41 times in a game of its own (81 moves): two games in play.
    EXPECT_LE(most, 2u * 41u);
    EXPECT_GT(most, 0u);
    EXPECT_TRUE(MarkedProcesses(run).alive.empty());
    EXPECT_FALSE(fs::exists(RunDirOf(dir.Path(), run)));
}

// A run killed outright (SIGKILL) mid-run leaves its engines' daemons and its folders; the next
// run, a new one or --resume, ends the daemons and removes the folders, naming each on standard
// error.
TEST(DescendantRun, NextRunEndsWhatAKilledRunLeft) {
    for (const bool resume : {false, true}) {
        SCOPED_TRACE(resume ? "--resume" : "a new run");
        ScratchDir dir;
        const Args args = Quick({"--games", "60", "-j", "2", "--json", dir.Path() + "k.json",
                                 TrivialEngine(), DetachEngine()});
        MatchProcess killed(args, dir.Path());
        const long run = killed.Pid();
        std::vector<long> daemons;
        ASSERT_TRUE(
            WaitFor([&] { return (daemons = MarkedProcesses(run).sessionLeaders).size() >= 4; }));
        killed.Signal(SIGKILL);
        EXPECT_EQ(killed.Wait().status, 128 + SIGKILL);
        const std::string runDir = RunDirOf(dir.Path(), run);
        ASSERT_TRUE(fs::is_directory(runDir));
        daemons = MarkedProcesses(run).sessionLeaders;
        ASSERT_FALSE(daemons.empty());

        Args next = resume ? args : Quick({"--games", "2", TrivialEngine(), TrivialEngine()});
        if (resume) {
            next.push_back("--resume");
        }
        const MatchProcess::Result r = RunMatch(next, dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        for (const long daemon : daemons) {
            EXPECT_NE(r.err.find("ended process " + std::to_string(daemon) + " (" +
                                 EnginePath("line/detach") + ") left by process " +
                                 std::to_string(run) + ", which has ended\n"),
                      std::string::npos)
                << r.err;
            EXPECT_TRUE(WaitFor([&] { return ProcessEnded(daemon); }));
        }
        EXPECT_NE(r.err.find("quintor-match: removed the folder " + runDir + " ("),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(runDir));
        EXPECT_TRUE(WaitFor([&] { return MarkedProcesses(run).alive.empty(); }));
    }
}

// A run that still plays is left alone by another run in the same directory: its engine, its
// folder and the other run's standard error are untouched.
TEST(DescendantRun, RunningRunIsLeftAlone) {
    ScratchDir dir;
    MatchProcess running(Quick({"--games", "2", "--tc", "600000", TrivialEngine(),
                                "line:" + LineTestEngine("hang")}),
                         dir.Path());
    std::vector<long> engines;
    ASSERT_TRUE(WaitFor([&] { return !(engines = MarkedProcesses(running.Pid()).alive).empty(); }));
    const MatchProcess::Result r =
        RunMatch(Quick({"--games", "2", TrivialEngine(), TrivialEngine()}), dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const long engine : engines) {
        EXPECT_FALSE(ProcessEnded(engine));
    }
    EXPECT_TRUE(fs::is_directory(RunDirOf(dir.Path(), running.Pid())));
    running.Signal(SIGTERM);
    EXPECT_EQ(running.Wait().status, 128 + SIGTERM);
}

}  // namespace
