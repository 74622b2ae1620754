#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/EngineTurn.h"
#include "engine/ExchangeDir.h"
#include "tests/engine/EngineGameHost.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

// True if `stone` has five in a row somewhere on the board.
bool HasFive(const Board& board, int stone) {
    return board.FindWinner() == stone;
}

class EngineGameTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    EngineGameHost host{dir.Path()};
    GameFlow& flow = host.flow;
};

// Human (X, starting) against the trivial engine: every human move is answered at once inside
// PlayMove, and the human's fifth stone in a row wins.
TEST_F(EngineGameTest, HumanBeatsTrivialEngine) {
    host.MakeEngine(1, TrivialEngine());
    flow.StartGame();
    ASSERT_EQ(flow.Running(), 1);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(flow.AwaitingHuman(), 1);
        ASSERT_EQ(flow.PlayMove(5 + i, 10), 1);
    }
    EXPECT_EQ(flow.Running(), 0);
    EXPECT_EQ(host.CountStones(CELL_X), 5);
    EXPECT_EQ(host.CountStones(CELL_O), 4);
    EXPECT_EQ(host.Stone(3, 0), CELL_O);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].id, IDS_WINNER);
    EXPECT_EQ(host.messages[0].arg, kPlayer1DefaultName);
    EXPECT_EQ(std::count(host.outcomes.begin(), host.outcomes.end(), TurnOutcome::Answered), 4);
}

// The sample engine (O) against a human who scatters stones that never line up: the engine
// builds its five and is named the winner by the name as typed.
TEST_F(EngineGameTest, SampleEngineBeatsScatteredHuman) {
    host.MakeEngine(1, SampleEngine());
    flow.StartGame();
    for (int i = 0; flow.Running() && i < 40; ++i) {
        const CellPos far[] = {{3 * (i % 7), 0}, {3 * (i % 7), 19}};
        ASSERT_EQ(flow.PlayMove(far[i / 7 % 2].x, far[i / 7 % 2].y), 1) << i;
    }
    EXPECT_EQ(flow.Running(), 0);
    EXPECT_TRUE(HasFive(flow.GetBoard(), CELL_O));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].id, IDS_WINNER);
    EXPECT_EQ(host.messages[0].arg, SampleEngine());
}

// Two engines play the whole game inside StartGame; the sample engine beats the trivial one.
// The wait indicator brackets every engine turn.
TEST_F(EngineGameTest, SampleBeatsTrivialInsideStart) {
    host.MakeEngine(0, SampleEngine());
    host.MakeEngine(1, TrivialEngine());
    flow.StartGame();
    EXPECT_EQ(flow.Running(), 0);
    EXPECT_TRUE(HasFive(flow.GetBoard(), CELL_X));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].arg, SampleEngine());
    const auto on = std::count(host.log.begin(), host.log.end(), "Wait on");
    EXPECT_EQ(on, std::count(host.log.begin(), host.log.end(), "Wait off"));
    EXPECT_EQ(on, static_cast<long>(host.outcomes.size()));
    EXPECT_EQ(on, host.CountStones(CELL_X) + host.CountStones(CELL_O));
}

// One move at a time: each engine move pauses the game until ContinueGame.
TEST_F(EngineGameTest, SingleStepPausesAfterEveryEngineMove) {
    RecordingView view;
    EngineGameHost stepped(dir.Path(), kTestTiming, &view);
    stepped.MakeEngine(0, TrivialEngine());
    stepped.MakeEngine(1, TrivialEngine());
    view.singleStep = true;
    stepped.flow.StartGame();
    EXPECT_EQ(stepped.flow.Running(), 1);
    EXPECT_TRUE(view.continueEnabled);
    EXPECT_EQ(stepped.Stone(0, 0), CELL_X);
    EXPECT_EQ(stepped.Stone(1, 0), CELL_EMPTY);
    stepped.flow.ContinueGame();
    EXPECT_EQ(stepped.Stone(1, 0), CELL_O);
    EXPECT_EQ(stepped.Stone(2, 0), CELL_EMPTY);
}

struct FailureRow {
    std::string engine;
    int message;
    EngineTiming timing = kTestTiming;
};

// The failure table through the game flow: the human (X) plays (5, 5), the engine fails; its
// message comes with OK only and no argument, then the game stops, and the board keeps the
// position before the failure.
TEST_F(EngineGameTest, EveryEngineFailureEndsTheGameWithItsMessage) {
    const std::string script = dir.Path() + "not-a-program";
    std::ofstream(script) << "5,5\n";
    chmod(script.c_str(), 0755);
    const FailureRow rows[] = {
        {TestEngine("silent"), IDS_BAD_ANSWER},
        {TestEngine("garbage"), IDS_BAD_ANSWER},
        {TestEngine("crash"), IDS_BAD_ANSWER},
        {TestEngine("hang-child"), IDS_BAD_ANSWER, kHangingEngineTiming},
        {TestEngine("occupied"), IDS_ILLEGAL_MOVE},
        {TestEngine("outside"), IDS_ILLEGAL_MOVE},
        {script, IDS_LAUNCH_FAILED},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.engine);
        EngineGameHost h(dir.Path(), row.timing);
        h.MakeEngine(1, row.engine);
        h.flow.StartGame();
        ASSERT_EQ(h.flow.PlayMove(5, 5), 1);
        EXPECT_EQ(h.flow.Running(), 0);
        EXPECT_EQ(h.flow.AwaitingHuman(), 0);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].id, row.message);
        EXPECT_EQ(h.messages[0].arg, "");
        EXPECT_EQ(h.messages[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(h.messages[0].running, 1);  // the game stops after the message
        EXPECT_EQ(h.CountStones(CELL_X), 1);
        EXPECT_EQ(h.CountStones(CELL_O), 0);
    }
}

// An exchange directory that cannot be made (a file stands where its parent should be), or none
// at all: message 106 at the first engine turn, and the engine never runs.
TEST_F(EngineGameTest, ExchangeDirThatCannotBeMadeGives106) {
    std::ofstream(dir.Path() + "file") << "x";
    EngineGameHost blocked(dir.Path() + "file/player1/");
    blocked.MakeEngine(0, TestEngine("report"));
    blocked.flow.StartGame();
    EXPECT_EQ(blocked.flow.Running(), 0);
    ASSERT_EQ(blocked.messages.size(), 1u);
    EXPECT_EQ(blocked.messages[0].id, IDS_EXCHANGE_FAILED);
    EXPECT_EQ(blocked.log.end(), std::find(blocked.log.begin(), blocked.log.end(), "Wait on"));

    // Without an exchange directory (a window that could not make one) nothing is made in the
    // current directory either.
    EngineGameHost none("");
    none.MakeEngine(0, TestEngine("report"));
    none.flow.StartGame();
    ASSERT_EQ(none.messages.size(), 1u);
    EXPECT_EQ(none.messages[0].id, IDS_EXCHANGE_FAILED);
    EXPECT_FALSE(std::filesystem::exists("report.txt"));
}

// Resolution: names relative to the current directory and patterns become absolute paths of the
// first match; a name matching nothing gets 109 with the name as typed and stops there, without
// looking at player 2; a human's name is never searched for.
class ResolveEnginesTest : public EngineGameTest {
  protected:
    void SetUp() override {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(QUINTOR_ENGINES_DIR);
    }
    void TearDown() override { std::filesystem::current_path(m_oldCwd); }

  private:
    std::filesystem::path m_oldCwd;
};

TEST_F(ResolveEnginesTest, RelativeNamesAndPatterns) {
    std::array<PlayerSlot, 2> players = host.controls;
    players[0] = {"t*-engine", "", 1, 1, CELL_X};
    players[1] = {"test/../sample-engin?", "", 0, 1, CELL_O};
    ASSERT_TRUE(ResolveEngines(players, host));
    EXPECT_EQ(players[0].enginePath, TrivialEngine());
    EXPECT_EQ(players[1].enginePath, SampleEngine());
    EXPECT_TRUE(host.messages.empty());

    players[0] = {"nobody*", "", 1, 0, CELL_X};  // human: not searched, path kept
    players[0].enginePath = "kept";
    players[1].name = "test/test-sil*";
    ASSERT_TRUE(ResolveEngines(players, host));
    EXPECT_EQ(players[0].enginePath, "kept");
    EXPECT_EQ(players[1].enginePath, TestEngine("silent"));
}

TEST_F(ResolveEnginesTest, NoMatchGives109WithTheNameAsTyped) {
    for (const std::string& name : {std::string("nobody*"), std::string()}) {
        host.messages.clear();
        std::array<PlayerSlot, 2> players = host.controls;
        players[0] = {name, "", 1, 1, CELL_X};
        players[1] = {"also-missing", "", 0, 1, CELL_O};
        EXPECT_FALSE(ResolveEngines(players, host));
        ASSERT_EQ(host.messages.size(), 1u);  // player 2 not examined
        EXPECT_EQ(host.messages[0].id, IDS_ENGINE_NOT_FOUND);
        EXPECT_EQ(host.messages[0].arg, name);
        EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
    }
    host.MakeEngine(1, "nobody?");
    flow.StartGame();
    EXPECT_EQ(flow.Running(), 0);
    EXPECT_EQ(host.messages.back().arg, "nobody?");
}

// Games on several threads at once, each in its own game directory, do not disturb one another:
// every one ends exactly like the same game played alone.
TEST_F(EngineGameTest, ConcurrentGamesInSeparateDirs) {
    host.MakeEngine(0, SampleEngine());
    host.MakeEngine(1, TrivialEngine());
    flow.StartGame();
    const Board::Cells alone = flow.GetBoard().AllCells();

    constexpr int kGames = 4;
    std::vector<Board::Cells> results(kGames);
    std::vector<std::thread> threads;
    for (int i = 0; i < kGames; ++i) {
        threads.emplace_back([&, i] {
            EngineGameHost h(ExchangeDir::MakeGameDir(dir.Path()).Value());
            h.MakeEngine(0, SampleEngine());
            h.MakeEngine(1, TrivialEngine());
            h.flow.StartGame();
            results[i] = h.flow.GetBoard().AllCells();
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const Board::Cells& r : results) {
        EXPECT_EQ(r, alone);
    }
}

}  // namespace

namespace {

// An engine that waits `seconds` before it runs `engine`: long enough for another window's turn
// to come in between its start and its reading of the exchange files.
std::string SlowEngine(const std::string& dir, const std::string& engine, const char* seconds) {
    const std::string path = dir + "slow-" + std::filesystem::path(engine).filename().string();
    std::ofstream(path) << "#!/bin/sh\nsleep " << seconds << "\nexec '" << engine << "'\n";
    chmod(path.c_str(), 0700);
    return path;
}

// Plays `engine` against itself to the end in this process's exchange directory, as a window
// does; exit status 0 when the game ended with a five and no engine failure.
[[noreturn]] void PlayInOwnWindowDir(const std::string& parent, const std::string& engine) {
    const std::string dir = ExchangeDir::MakeProcessDir(parent).Value();
    EngineGameHost host(dir, EngineTiming{10000, 0});
    host.MakeEngine(0, engine);
    host.MakeEngine(1, engine);
    host.flow.StartGame();
    const bool won = host.messages.size() == 1 && host.messages[0].id == IDS_WINNER &&
                     host.flow.GetBoard().FindWinner() != CELL_EMPTY;
    ExchangeDir::RemoveProcessDir(dir);
    _exit(won ? 0 : 1);
}

}  // namespace

// Two windows of one user play engine games at the same time, each in its own process directory
// of the user's exchange directory: neither engine reads the other game's files, and both games
// end with a five (in one shared directory they blame each other's engines with 107 or 108).
TEST(TwoWindows, PlayEngineGamesAtOnce) {
    ScratchDir scratch;
    const std::string parent = scratch.Path() + "quintor-user/";
    ASSERT_TRUE(std::filesystem::create_directory(parent));
    chmod(parent.c_str(), 0700);
    const std::string engines[] = {SlowEngine(scratch.Path(), TrivialEngine(), "0.03"),
                                   SlowEngine(scratch.Path(), SampleEngine(), "0.02")};
    pid_t windows[2];
    for (int i = 0; i < 2; ++i) {
        windows[i] = fork();
        ASSERT_GE(windows[i], 0);
        if (windows[i] == 0) {
            PlayInOwnWindowDir(parent, engines[i]);
        }
    }
    for (int i = 0; i < 2; ++i) {
        int status = -1;
        ASSERT_EQ(waitpid(windows[i], &status, 0), windows[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "window " << i;
    }
    EXPECT_TRUE(std::filesystem::is_empty(parent));
}
