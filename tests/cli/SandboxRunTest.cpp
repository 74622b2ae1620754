// quintor-match --sandbox with the hostile engine, a file engine and a line engine: inside the
// sandbox every attempt fails and the games are played to their end; without it the same engine
// reaches what it tries. Where the sandbox cannot work, the run is refused before any game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/MarkedProcesses.h"
#include "tests/support/MatchProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"
#include "tests/support/posix/HostileWorld.h"

namespace {

using Args = std::vector<std::string>;
namespace fs = std::filesystem;

// Everything the engines wrote on their standard error in the run.
std::string EngineLogs(const std::string& dir) {
    std::string text;
    if (!fs::exists(dir)) {
        return text;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path());
            std::stringstream s;
            s << in.rdbuf();
            text += s.str();
        }
    }
    return text;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// How many games the JSON records at `path` hold (one a line).
int GamesIn(const std::string& path) {
    std::ifstream games(path);
    std::string line;
    int played = 0;
    while (std::getline(games, line)) {
        ++played;
    }
    return played;
}

const char* const kAttempts[] = {"home", "write", "connect", "peek", "processes"};

TEST(SandboxRun, HostileEngineReachesNothingInsideAndEverythingOutside) {
    for (const std::string& engine : {EnginePath("test/test-hostile"), "line:" +
                                         EnginePath("line/hostile")}) {
        for (const bool sandbox : {true, false}) {
            SCOPED_TRACE(engine + (sandbox ? " --sandbox" : " without the sandbox"));
            // Outside the sandbox the engine may start a few hundred processes, more than the
            // sandbox allows; inside it tries 10 000.
            HostileWorld world(sandbox ? 0 : 400);
            ScratchDir dir;
            Args args{"--games", "2", "--settle-ms", "0", "--quiet", "--engine-log",
                      dir.Path() + "logs", "--json", dir.Path() + "games.json"};
            if (sandbox) {
                args.push_back("--sandbox");
            }
            args.insert(args.end(), {engine, world.Opponent()});
            MatchProcess match(args, dir.Path());
            const long run = match.Pid();
            const MatchProcess::Result r = match.Wait();
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string logs = EngineLogs(dir.Path() + "logs");
            // One attempt of each kind per game; and both games were played to their end.
            for (const char* attempt : kAttempts) {
                const std::string outcome = std::string("hostile: ") + attempt +
                                            (sandbox ? ": refused" : ": reached");
                EXPECT_EQ(Count(logs, outcome), 2u) << attempt << "\n" << logs;
            }
            EXPECT_EQ(logs.find(HostileWorld::kSecret) == std::string::npos, sandbox);
            EXPECT_EQ(world.HomeOpened(), !sandbox);
            EXPECT_EQ(world.WroteOutside(), !sandbox);
            EXPECT_EQ(world.Connections(), sandbox ? 0 : 2);
            EXPECT_EQ(logs.find("trivial-engine") == std::string::npos, sandbox) << logs;
            EXPECT_TRUE(MarkedProcesses(run).alive.empty());
            EXPECT_EQ(GamesIn(dir.Path() + "games.json"), 2);
        }
    }
}

// Inside the sandbox an engine's crash is still its crash (bwrap gives it back as an exit
// status), and one that leaves a child running when it ends leaves nothing after its turn.
TEST(SandboxRun, CrashesAndLeftoversAreSeenAsOutside) {
    for (const bool sandbox : {false, true}) {
        SCOPED_TRACE(sandbox ? "--sandbox" : "without the sandbox");
        ScratchDir dir;
        Args args{"--games", "2", "--settle-ms", "0", TestEngine("crash"), TrivialEngine()};
        if (sandbox) {
            args.insert(args.begin(), "--sandbox");
        }
        const MatchProcess::Result crashed = RunMatch(args, dir.Path());
        EXPECT_EQ(crashed.status, 0) << crashed.err;
        EXPECT_NE(crashed.out.find("killed by SIGSEGV"), std::string::npos) << crashed.out;
        args[args.size() - 2] = TestEngine("hang-child");
        args.insert(args.begin(), {"--timeout-ms", "500"});
        MatchProcess hanging(args, dir.Path());
        const long run = hanging.Pid();
        const MatchProcess::Result hung = hanging.Wait();
        EXPECT_EQ(hung.status, 0) << hung.err;
        EXPECT_TRUE(MarkedProcesses(run).alive.empty());
    }
}

// The hostile engines built for Windows (named by $QUINTOR_WINDOWS_ENGINES, which
// scripts/test-windows.sh sets), a file engine against a line engine, run through Wine inside
// the sandbox: every attempt fails (the connection refused, nothing outside written, the home
// unread, the other folder unseen) and both games are played to their end. Each start has a
// Wine prefix of its own: a file one engine leaves in its profile no later start finds, and
// none reaches the user's own prefix. Nothing is left running.
TEST(SandboxWine, HostileWindowsEnginesReachNothing) {
    const char* windows = std::getenv("QUINTOR_WINDOWS_ENGINES");
    if (windows == nullptr || *windows == '\0') {
        GTEST_SKIP() << "QUINTOR_WINDOWS_ENGINES names no Windows engines";
    }
    if (std::system("command -v wine >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Wine is not installed (no wine on the PATH)";
    }
    const std::string left = "left.txt";
    HostileWorld world;
    world.Set("QUINTOR_HOSTILE_HOME", world.Home());
    world.Set("QUINTOR_HOSTILE_LEAVE", "C:\\users\\Public\\" + left);
    ScratchDir dir;
    // Each of a Windows file engine's turns starts Wine afresh: the games end as draws early.
    MatchProcess match({"--sandbox", "--games", "2", "--settle-ms", "0", "--quiet",
                        "--draw-after", "8", "--engine-log", dir.Path() + "logs", "--json",
                        dir.Path() + "games.json",
                        std::string(windows) + "/test/test-hostile.exe",
                        "line:" + std::string(windows) + "/line/hostile.exe"},
                       dir.Path());
    const long run = match.Pid();
    const MatchProcess::Result r = match.Wait();
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string logs = EngineLogs(dir.Path() + "logs");
    // Both engines try once in each game.
    for (const char* attempt : {"home", "write", "connect", "peek", "leave"}) {
        EXPECT_EQ(Count(logs, std::string("hostile: ") + attempt + ": refused"), 4u)
            << attempt << "\n" << logs;
    }
    EXPECT_EQ(Count(logs, ": reached"), 0u) << logs;
    EXPECT_FALSE(world.HomeOpened());
    EXPECT_FALSE(world.WroteOutside());
    EXPECT_EQ(world.Connections(), 0);
    EXPECT_TRUE(MarkedProcesses(run).alive.empty());
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        EXPECT_FALSE(fs::exists(std::string(prefix) + "/drive_c/users/Public/" + left));
    }
    EXPECT_EQ(GamesIn(dir.Path() + "games.json"), 2);
}

// Without bwrap on the PATH, or with a bwrap that the kernel does not let do its work, the run
// is refused before any game, with words naming the package or what bwrap said.
TEST(SandboxRun, RefusedWhereTheSandboxCannotWork) {
    ScratchDir dir;
    fs::create_directories(dir.Path() + "refusing");
    const std::string fake = dir.Path() + "refusing/bwrap";
    std::ofstream(fake) << "#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\n"
                           "exit 1\n";
    fs::permissions(fake, fs::perms::owner_all);
    struct Case {
        std::string path;
        const char* says;
    };
    for (const Case& c : {Case{dir.Path() + "none", "install the package bubblewrap"},
                          Case{dir.Path() + "refusing", "bwrap said: bwrap: No permissions"}}) {
        SCOPED_TRACE(c.path);
        HostileWorld world;
        world.Set("PATH", c.path);
        const MatchProcess::Result r =
            RunMatch({"--sandbox", "--quiet", "--json", dir.Path() + "games.json",
                      EnginePath("test/test-hostile"), world.Opponent()},
                     dir.Path());
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("quintor-match: --sandbox: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.Path() + "games.json"));
        EXPECT_FALSE(world.WroteOutside());
    }
}

}  // namespace
