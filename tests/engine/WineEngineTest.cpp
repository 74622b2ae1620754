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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineRunner.h"
#include "engine/LineEnginePlayer.h"
#include "platform/ChildProcess.h"
#include "platform/Sandbox.h"
#include "tests/engine/EngineGameHost.h"
#include "tests/support/FakeWine.h"
#include "tests/support/Probes.h"
#include "tests/support/ScopedEnv.h"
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

// How many processes of Windows program `program` run: their command line holds its path, as
// Linux spells it (`wine <path>`) or as Windows does (Wine names a Windows process by its path
// on drive Z:, with backslashes). The same program of another build tree, or of another test
// run on the machine, does not count.
std::vector<long> ProcessIdsOf(const std::string& program) {
    std::string windowsPath = program;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    std::vector<long> ids;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
            continue;
        }
        const std::string line = ReadBytes(std::string("/proc/") + entry->d_name + "/cmdline");
        if (line.find(program) != std::string::npos ||
            line.find(windowsPath) != std::string::npos) {
            ids.push_back(std::atol(entry->d_name));
        }
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return ids;
}

int ProcessesOf(const std::string& program) {
    return static_cast<int>(ProcessIdsOf(program).size());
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
    const std::string engine = WindowsEngine("test/test-hang-child.exe");
    const EngineAnswer a = runner.Run(engine, Board(), CELL_X);
    EXPECT_TRUE(a.timedOut);
    EXPECT_EQ(a.outcome, TurnOutcome::BadAnswer);
    EXPECT_EQ(ProcessesOf(engine), 0);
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
        const std::string engine = WindowsEngine("test/test-pipe-child.exe");
        LineEnginePlayer player(engine, scratch.Path(), {kHangTiming.waitMs, 0}, nullptr);
        EXPECT_EQ(player.Move(Board(), CELL_X, {}).outcome, TurnOutcome::TimedOut);
        EXPECT_EQ(ProcessesOf(engine), 0);
    }
}

// In the sandbox a Windows engine's turns run in copies of one Wine prefix, made once before
// them in the run's folder: each copy is gone once its turn has ended, the template stays.
TEST_F(WineEngineTest, SandboxedTurnsLeaveOnlyThePrefixTemplate) {
    if (const quintor::Result<void> on = Sandbox::Enable(); !on) {
        GTEST_SKIP() << "no sandbox here: " << on.Message();
    }
    const std::string run = scratch.Path() + "run";
    const std::string game = scratch.Path() + "game";
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(game);
    const std::string engine = WindowsEngine("sample-engine.exe");
    const quintor::Result<void> ready = Sandbox::Prepare(engine, run);
    EXPECT_TRUE(ready) << ready.Message();
    EngineRunner runner(game + "/", kWineTiming);
    for (const auto stone : {CELL_X, CELL_O}) {
        const EngineAnswer a = runner.Run(engine, Board(), stone);
        EXPECT_EQ(a.outcome, TurnOutcome::Answered) << a.reason;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(run)) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"wine-prefix"});
    }
    Sandbox::Disable();
}

// A Windows line engine stays from game to game, as any line engine does, in the sandbox and
// out of it: the end of a game ends only what it left behind, not the engine.
TEST_F(WineEngineTest, LineEngineStaysFromGameToGame) {
    const std::string engine = WindowsEngine("sample-line-engine.exe");
    for (const bool sandbox : {false, true}) {
        SCOPED_TRACE(sandbox ? "in the sandbox" : "outside the sandbox");
        if (sandbox) {
            if (const quintor::Result<void> on = Sandbox::Enable(); !on) {
                GTEST_SKIP() << "no sandbox here: " << on.Message();
            }
            const quintor::Result<void> ready = Sandbox::Prepare(engine, scratch.Path());
            ASSERT_TRUE(ready) << ready.Message();
        }
        LineEnginePlayer player(engine, scratch.Path(), {kWineTiming.waitMs, 0}, nullptr);
        ASSERT_EQ(player.Move(Board(), CELL_X, {}).outcome, TurnOutcome::Answered);
        const std::vector<long> first = ProcessIdsOf(engine);
        player.GameOver();
        ASSERT_EQ(player.Move(Board(), CELL_X, {}).outcome, TurnOutcome::Answered);
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(ProcessIdsOf(engine), first);
    }
    Sandbox::Disable();
}

// A Windows engine starts through whatever Wine there is, unless Wine cannot run it: without
// Wine, or a 32-bit engine where Wine has its 64-bit half only (which would end the engine at
// once without a word); then the start fails with message 105 and a reason that names what to
// install. A Wine whose libraries are not where Wine keeps them is trusted. The engines are
// files with a Windows program's first bytes; the Wine is a script that answers 9,9.
TEST(WineLaunchTest, AWindowsEngineStartsWhereWineCanRunIt) {
    constexpr uint16_t k32 = 0x14c;
    constexpr uint16_t k64 = 0x8664;
    const std::string noWine = "a Windows program, and Wine is not installed (no wine on the PATH)";
    const std::string no32 =
        "a 32-bit Windows program, and Wine's 32-bit half is not installed (the package "
        "wine32:i386)";
    const struct {
        const char* what;
        bool wine;
        bool has64;
        bool has32;
        bool wrapper;  // `wine` on the PATH is a script elsewhere; WINELOADER names the loader
        uint16_t machine;
        std::string reason;  // empty: the engine answers
    } cases[] = {
        {"no Wine", false, false, false, false, k64, noWine},
        {"64-bit engine, 64-bit Wine", true, true, false, false, k64, ""},
        {"32-bit engine, 64-bit Wine", true, true, false, false, k32, no32},
        {"32-bit engine, both halves", true, true, true, false, k32, ""},
        {"32-bit engine, 64-bit Wine by WINELOADER", true, true, false, true, k32, no32},
        {"32-bit engine, Wine laid out otherwise", true, false, false, false, k32, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        const std::string engine = scratch.Path() + "windows-engine.exe";
        WriteWindowsProgram(engine, c.machine);
        const FakeWine wine(c.has64, c.has32);
        const FakeWine wrapper(false, false);
        std::string path = scratch.Path();  // a directory without wine
        if (c.wine) {
            path = c.wrapper ? wrapper.Bin() : wine.Bin();
        }
        const ScopedEnv pathVariable("PATH", path);
        const ScopedEnv loader("WINELOADER",
                               c.wrapper ? std::optional(wine.Loader()) : std::nullopt);
        EngineRunner runner(scratch.Path(), kWineTiming);
        const EngineAnswer a = runner.Run(engine, Board(), CELL_X);
        if (c.reason.empty()) {
            EXPECT_EQ(a.outcome, TurnOutcome::Answered) << a.reason;
            EXPECT_EQ(CellPos({a.x, a.y}), CellPos({9, 9}));
        } else {
            EXPECT_EQ(a.outcome, TurnOutcome::LaunchFailed);
            EXPECT_EQ(a.reason, c.reason);
            EXPECT_EQ(MessageFor(a.outcome), IDS_LAUNCH_FAILED);
        }
    }
}

}  // namespace

// A Windows engine under a memory limit is held by a memory cgroup, Wine's processes and all: one
// that takes more than it may loses by it. Where no cgroup can be made the limit cannot be kept
// (Wine puts its processes out of the watched group), and the engine is not started, with why.
TEST_F(WineEngineTest, MemoryLimitHoldsWineEnginesOrRefusesThem) {
    LineEngineSetup setup;
    setup.arguments = {"200"};
    setup.memoryLimit = 64 << 20;
    LineEnginePlayer player(WindowsEngine("line/test-memory.exe"), scratch.Path(),
                            {kWineTiming.waitMs, 0}, nullptr, setup);
    std::vector<CellPos> moves;
    EngineAnswer a;
    Board board;
    for (int move = 0; move < 4; ++move) {
        a = player.Move(board, move % 2 == 0 ? CELL_X : CELL_O, moves);
        if (a.outcome != TurnOutcome::Answered) {
            break;
        }
        board.SetCell(a.x, a.y, move % 2 == 0 ? CELL_X : CELL_O);
        moves.push_back({a.x, a.y});
    }
    if (ChildProcess::MemoryLimitGap().empty()) {
        EXPECT_EQ(a.outcome, TurnOutcome::OverMemory) << a.reason;
        EXPECT_NE(a.reason.find("went over its memory limit of 64.0 MiB"), std::string::npos)
            << a.reason;
    } else {
        EXPECT_EQ(a.outcome, TurnOutcome::LaunchFailed) << a.reason;
        EXPECT_NE(a.reason.find("under Wine can be held to a memory limit only by a memory cgroup"),
                  std::string::npos)
            << a.reason;
    }
}
