// The engine link on Windows: real Windows engines through the Win32 process and file layer.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineRunner.h"
#include "engine/ExchangeDir.h"
#include "engine/LineEnginePlayer.h"
#include "platform/ChildGroups.h"
#include "platform/System.h"
#include "tests/engine/EngineGameHost.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

// Generous under Wine, where a launch costs tens of milliseconds and the first one far more.
constexpr EngineTiming kWineTiming{5000, 0};
// For the engines that hang: long enough for them to start a child and write its id.
constexpr EngineTiming kHangTiming{1500, 0};

// The exchange directory is the user's own one inside GetTempPathW's directory, named after the
// program and the user's relative id, and passes the safety check.
TEST(EngineWin32Test, ExchangeDirInTheUsersTemp) {
    const std::string dir = ExchangeDir::Fetch("quintor");
    EXPECT_EQ(dir, FileSystem::TempDir() + "/quintor-" + std::to_string(System::UserId()) + "/");
    EXPECT_TRUE(ExchangeDir::IsSafe(dir));
}

// The sample engine and the trivial engine built for Windows answer through the exchange files:
// the exact bytes go out, the answer comes back.
TEST(EngineWin32Test, WindowsEnginesAnswer) {
    ScratchDir dir;
    EngineRunner runner(dir.Path(), kWineTiming);
    EngineAnswer a = runner.Run(SampleEngine(), Board(), CELL_X);
    ASSERT_EQ(a.outcome, TurnOutcome::Answered);
    EXPECT_EQ(CellPos({a.x, a.y}), CellPos({10, 10}));
    Board board;
    board.SetCell(0, 0, CELL_X);
    a = runner.Run(TrivialEngine(), board, CELL_O);
    ASSERT_EQ(a.outcome, TurnOutcome::Answered);
    EXPECT_EQ(CellPos({a.x, a.y}), CellPos({1, 0}));
    std::ifstream in(std::filesystem::path(dir.Path()) / "plocha.dat", std::ios::binary);
    const std::string sent((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(sent.size(), 440u);
    EXPECT_EQ(sent.substr(0, 22), "x-------------------\r\n");
}

// A Windows engine that spoils its exchange directory after its answer (a directory in place of
// plocha.dat, or plocha.dat made read-only): the directory is made afresh before its next turn,
// with a warning, and the second time the turn fails before any launch.
TEST(EngineWin32Test, SpoiltDirectoryIsMadeAfreshAndCharged) {
    const struct {
        const char* kind;
        const char* fault;
    } cases[] = {
        {"board-dir", "plocha.dat is a directory"},
        {"board-readonly", "plocha.dat may not be written by its owner (read-only)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(SetEnvironmentVariableA("QUINTOR_TEST_SPOIL", c.kind));
        ScratchDir parent;
        const std::string own = ExchangeDir::PlayerDirPath(parent.Path(), 1);
        EngineRunner runner(own, kWineTiming);
        EXPECT_EQ(runner.Run(TestEngine("spoil"), Board(), CELL_X).outcome,
                  TurnOutcome::Answered);
        EXPECT_EQ(ExchangeDir::Fault(own), c.fault);
        const EngineAnswer warned = runner.Run(TestEngine("spoil"), Board(), CELL_X);
        EXPECT_EQ(warned.outcome, TurnOutcome::Answered);
        EXPECT_NE(warned.warning.find(c.fault), std::string::npos) << warned.warning;
        const EngineAnswer lost = runner.Run(TestEngine("report"), Board(), CELL_X);
        EXPECT_EQ(lost.outcome, TurnOutcome::ExchangeFailed);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(own) / "report.txt"));
        EXPECT_EQ(ExchangeDir::Fault(own), "");
    }
    SetEnvironmentVariableA("QUINTOR_TEST_SPOIL", nullptr);
}

// An engine that never ends is killed at the engine wait with the process it started, and its
// answer is read all the same; a missing engine fails to launch (message 105).
TEST(EngineWin32Test, TimeOutKillsTheEngineWithItsChildren) {
    ScratchDir dir;
    EngineRunner runner(dir.Path(), kHangTiming);
    const EngineAnswer hang = runner.Run(TestEngine("hang"), Board(), CELL_X);
    EXPECT_TRUE(hang.timedOut);
    EXPECT_EQ(hang.outcome, TurnOutcome::Answered);
    const EngineAnswer family = runner.Run(TestEngine("hang-child"), Board(), CELL_X);
    EXPECT_TRUE(family.timedOut);
    EXPECT_EQ(family.outcome, TurnOutcome::BadAnswer);  // the mark is still there
    EXPECT_EQ(ChildGroups::Count(), 0);
    const EngineAnswer missing = runner.Run(dir.Path() + "missing.exe", Board(), CELL_X);
    EXPECT_EQ(missing.outcome, TurnOutcome::LaunchFailed);
    EXPECT_EQ(missing.reason, "no such file");
}

// A whole game through the game flow: the sample engine (X) against the trivial engine (O),
// both found by patterns typed in any case, ends with the sample engine's five.
TEST(EngineWin32Test, SampleEngineBeatsTrivialEngine) {
    ScratchDir dir;
    EngineGameHost host(dir.Path(), kWineTiming);
    host.MakeEngine(0, std::string(QUINTOR_ENGINES_DIR) + "/SAMPLE-*.EXE");
    host.MakeEngine(1, TrivialEngine());
    host.flow.StartGame();
    EXPECT_EQ(host.flow.Running(), 0);
    EXPECT_EQ(host.flow.GetBoard().FindWinner(), CELL_X);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().id, IDS_WINNER);
    EXPECT_EQ(host.messages.back().arg, std::string(QUINTOR_ENGINES_DIR) + "/SAMPLE-*.EXE");
}

// A line engine that hangs at its move after starting a process that holds its pipes is killed
// at its time limit together with that process, and the move is lost on time.
TEST(EngineWin32Test, HangingLineEngineIsKilledWithItsChildren) {
    ScratchDir parent;
    std::vector<long> pids;
    {
        LineEnginePlayer player(TestEngine("pipe-child"), parent.Path(), {300, 0}, nullptr);
        const long long start = System::MonotonicMs();
        const EngineAnswer answer = player.Move(Board(), CELL_X, {});
        EXPECT_EQ(answer.outcome, TurnOutcome::TimedOut);
        EXPECT_LT(System::MonotonicMs() - start, 5000);
        // The engine's ids, from its private directory under the parent.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(parent.Path())) {
            if (entry.path().filename() == "pids.txt") {
                pids = HangPids(entry.path().parent_path().string() + "/");
            }
        }
        ASSERT_EQ(pids.size(), 2u);
        EXPECT_TRUE(ProcessGone(pids[0]));
        EXPECT_TRUE(ProcessGone(pids[1]));
        EXPECT_TRUE(NoChildren());
    }
    EXPECT_EQ(ChildGroups::Count(), 0);
}

}  // namespace
