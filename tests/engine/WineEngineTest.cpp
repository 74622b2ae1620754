// Windows engines on Linux: an engine named "*.exe" runs through Wine. These tests need the
// engines of the Windows build, named by $QUINTOR_WINDOWS_ENGINES (scripts/test-windows.sh sets
// it), and Wine; they are skipped without them (CTest reports them as skipped).
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/EngineRunner.h"
#include "engine/LineEnginePlayer.h"
#include "tests/engine/EngineGameHost.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

// Wine's first start in a fresh prefix takes seconds.
constexpr EngineTiming kWineTiming{20000, 0};
constexpr EngineTiming kHangTiming{3000, 0};

class WineEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* dir = std::getenv("QUINTOR_WINDOWS_ENGINES");
        if (dir == nullptr || *dir == '\0') {
            GTEST_SKIP() << "QUINTOR_WINDOWS_ENGINES names no Windows engines";
        }
        m_dir = std::string(dir) + "/";
    }
    std::string WindowsEngine(const std::string& name) const { return m_dir + name; }

    ScratchDir scratch;

  private:
    std::string m_dir;
};

// How many processes run whose command line holds `text` (Wine names a Windows process by its
// path).
int ProcessesNamed(const std::string& text) {
    int count = 0;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
            continue;
        }
        std::ifstream in(std::string("/proc/") + entry->d_name + "/cmdline", std::ios::binary);
        const std::string line(std::istreambuf_iterator<char>(in), {});
        count += line.find(text) != std::string::npos;
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return count;
}

// The sample engine built for Windows answers through Wine as it does on Windows, and plays a
// whole game against the Linux trivial engine through the game flow, which it wins.
TEST_F(WineEngineTest, SampleEnginePlaysThroughWine) {
    EngineRunner runner(scratch.Path(), kWineTiming);
    const EngineAnswer a = runner.Run(WindowsEngine("sample-engine.exe"), Board(), CELL_X);
    ASSERT_EQ(a.outcome, TurnOutcome::Answered);
    EXPECT_EQ(CellPos({a.x, a.y}), CellPos({10, 10}));

    EngineGameHost host(scratch.Path(), kWineTiming);
    host.MakeEngine(0, WindowsEngine("sample-engine.exe"));
    host.MakeEngine(1, TrivialEngine());
    host.flow.StartGame();
    EXPECT_EQ(host.flow.Running(), 0);
    EXPECT_EQ(host.flow.GetBoard().FindWinner(), CELL_X);
}

// A Windows engine's arguments pass through Wine unchanged: blanks, quotes, backslashes.
TEST_F(WineEngineTest, ArgumentsPassThroughWine) {
    EngineRunner runner(scratch.Path(), kWineTiming);
    const std::vector<std::string> arguments = {"a b", "say \"hi\"", "dir\\", ""};
    const EngineAnswer a =
        runner.Run(WindowsEngine("test/test-report.exe"), Board(), CELL_X, {}, arguments);
    ASSERT_EQ(a.outcome, TurnOutcome::Answered);
    std::ifstream in(scratch.Path() + "report.txt", std::ios::binary);
    const std::string report(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(report.substr(std::min(report.size(), report.find("\narg ") + 1)),
              "arg a b\narg say \"hi\"\narg dir\\\narg \n")
        << report;
}

// An engine that hangs after starting another Windows process is killed at the engine wait with
// everything it started: no process of it is left.
TEST_F(WineEngineTest, TimeOutKillsEverythingTheEngineStarted) {
    EngineRunner runner(scratch.Path(), kHangTiming);
    const EngineAnswer a = runner.Run(WindowsEngine("test/test-hang-child.exe"), Board(), CELL_X);
    EXPECT_TRUE(a.timedOut);
    EXPECT_EQ(a.outcome, TurnOutcome::BadAnswer);
    EXPECT_EQ(ProcessesNamed("test-hang-child"), 0);
}

// A Windows line engine runs through Wine on its pipes: the sample engine built for Windows
// answers its move; one that hangs at its move after starting a process that holds its pipes is
// killed with that process at its limit.
TEST_F(WineEngineTest, LineEnginesRunThroughWine) {
    {
        LineEnginePlayer player(WindowsEngine("sample-line-engine.exe"), scratch.Path(),
                                {kWineTiming.waitMs, 0}, nullptr);
        const EngineAnswer a = player.Move(Board(), CELL_X, {});
        ASSERT_EQ(a.outcome, TurnOutcome::Answered);
        EXPECT_EQ(CellPos({a.x, a.y}), CellPos({10, 10}));
    }
    {
        LineEnginePlayer player(WindowsEngine("test/test-pipe-child.exe"), scratch.Path(),
                                {kHangTiming.waitMs, 0}, nullptr);
        EXPECT_EQ(player.Move(Board(), CELL_X, {}).outcome, TurnOutcome::TimedOut);
        EXPECT_EQ(ProcessesNamed("test-pipe-child"), 0);
    }
}

// Without Wine a Windows engine cannot start: message 105 as for any engine that cannot. Needs
// no Windows build: a file with a Windows executable's name and first bytes stands for one.
TEST(WineLaunchTest, WithoutWineTheLaunchFails) {
    ScratchDir scratch;
    const std::string engine = scratch.Path() + "windows-engine.exe";
    std::ofstream(engine) << "MZ, not a real program";
    chmod(engine.c_str(), 0755);
    const std::string path = std::getenv("PATH");
    setenv("PATH", scratch.Path().c_str(), 1);  // a directory without wine
    EngineRunner runner(scratch.Path(), kWineTiming);
    const EngineAnswer a = runner.Run(engine, Board(), CELL_X);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(a.outcome, TurnOutcome::LaunchFailed);
    EXPECT_EQ(a.reason, "a Windows program, and Wine is not installed (no wine on the PATH)");
    EXPECT_EQ(MessageFor(a.outcome), IDS_LAUNCH_FAILED);
}

}  // namespace
