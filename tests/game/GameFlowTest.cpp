#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "game/GameFlow.h"
#include "tests/support/RecordingHost.h"

using namespace quintor::game;

namespace {

// A window and engine link substitute that records every call, the view's among them, in order
// and answers from scripted values. Engine turns play scripted moves through PlayEngineMove;
// without one left, the engine fails with a bad answer.
class FakeHost : public RecordingHost {
  public:
    FakeHost() : RecordingHost(&view) {}

    RecordingView view{&log};
    bool resolveOk = true;
    std::deque<MsgResult> answers;    // button pressed in the next message boxes (default OK)
    std::deque<CellPos> engineMoves;  // answers of fake engine turns
    int engineTurns = 0;

    bool ResolveEngines(std::array<PlayerSlot, 2>&) override {
        log.push_back("ResolveEngines");
        return resolveOk;
    }
    void RunEngineTurn() override {
        log.push_back("RunEngineTurn");
        ++engineTurns;
        if (engineMoves.empty()) {
            flow.EngineFailed(GameEnd::BadAnswer);
            return;
        }
        const CellPos m = engineMoves.front();
        engineMoves.pop_front();
        flow.PlayEngineMove(m.x, m.y);
    }
    MsgResult ShowMessage(int id, const std::string& arg, MsgButtons buttons) override {
        const MsgResult first = RecordingHost::ShowMessage(id, arg, buttons);
        if (answers.empty()) {
            return first;
        }
        const MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }

    int CountStones() const {
        return RecordingHost::CountStones(CELL_X) + RecordingHost::CountStones(CELL_O);
    }
};

class GameFlowTest : public ::testing::Test {
  protected:
    FakeHost host;
    GameFlow& flow = host.flow;
};

// Human against human: stones alternate, X first, and the fifth X wins with its name.
TEST_F(GameFlowTest, HumansAlternateAndFiveWins) {
    flow.StartGame();
    ASSERT_EQ(flow.Running(), 1);
    EXPECT_EQ(flow.AwaitingHuman(), 1);
    EXPECT_EQ(flow.Current(), 0);
    const std::vector<std::string> start = {"ReadSettings",   "ResolveEngines", "InvalidateBoard",
                                            "FlushPaint",     "MoveCursor 1",   "UpdateControls",
                                            "InvalidateBoard"};
    EXPECT_EQ(host.log, start);

    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(flow.PlayMove(i, 0), 1);  // X
        EXPECT_EQ(flow.PlayMove(i, 1), 1);  // O
    }
    EXPECT_EQ(host.Stone(0, 0), CELL_X);
    EXPECT_EQ(host.Stone(0, 1), CELL_O);
    EXPECT_TRUE(host.messages.empty());

    host.log.clear();
    EXPECT_EQ(flow.PlayMove(4, 0), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].id, IDS_WINNER);
    EXPECT_EQ(host.messages[0].arg, "Křížek");
    EXPECT_EQ(flow.Running(), 0);
    EXPECT_EQ(flow.AwaitingHuman(), 0);
    EXPECT_EQ((flow.Cursor()), (CellPos{4, 0}));
    const std::vector<std::string> win = {"MoveCursor 1", "Message 111", "UpdateControls",
                                          "DisableContinue"};
    EXPECT_EQ(host.log, win);
    // The final position stays; no more moves are taken as a game.
    EXPECT_EQ(host.Stone(4, 0), CELL_X);
}

// A refused move (occupied or outside) changes nothing and keeps the same player to move.
TEST_F(GameFlowTest, RefusedMoveKeepsPlayer) {
    flow.StartGame();
    ASSERT_EQ(flow.PlayMove(5, 5), 1);
    ASSERT_EQ(flow.Current(), 1);
    host.log.clear();
    for (CellPos c : {CellPos{5, 5}, CellPos{-1, 3}, CellPos{20, 0}, CellPos{0, 20}}) {
        EXPECT_EQ(flow.PlayMove(c.x, c.y), 0);
    }
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(flow.Current(), 1);
    EXPECT_EQ(flow.AwaitingHuman(), 1);
    EXPECT_EQ(host.Stone(5, 5), CELL_X);
    EXPECT_EQ(flow.PlayMove(6, 6), 1);
    EXPECT_EQ(host.Stone(6, 6), CELL_O);
}

// Player 1's starts box unchecked: player 2 places the first stone, still an O.
TEST_F(GameFlowTest, PlayerTwoStarts) {
    host.controls[0].starts = 0;
    host.controls[1].starts = 1;
    flow.StartGame();
    EXPECT_EQ(flow.Current(), 1);
    flow.PlayMove(0, 0);
    EXPECT_EQ(host.Stone(0, 0), CELL_O);
}

// Abort asks first: Cancel keeps the game, OK stops it and leaves the position.
TEST_F(GameFlowTest, AbortWithCancelAndOk) {
    flow.StartGame();
    flow.PlayMove(3, 3);
    host.answers = {MsgResult::Cancel};
    flow.AbortGame();
    EXPECT_EQ(host.messages.back().id, IDS_CONFIRM_ABORT);
    EXPECT_EQ(host.messages.back().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(flow.Running(), 1);
    EXPECT_EQ(flow.AwaitingHuman(), 1);

    host.answers = {MsgResult::Ok};
    host.log.clear();
    flow.AbortGame();
    EXPECT_EQ(flow.Running(), 0);
    EXPECT_EQ(flow.AwaitingHuman(), 0);
    EXPECT_EQ(host.Stone(3, 3), CELL_X);
    const std::vector<std::string> abort = {"Message 102", "UpdateControls", "DisableContinue",
                                            "UpdateControls", "InvalidateBoard"};
    EXPECT_EQ(host.log, abort);
}

// When ReadSettings or ResolveEngines fails, no game starts and the controls are not refreshed.
TEST_F(GameFlowTest, FailedResolveStartsNothing) {
    host.resolveOk = false;
    host.controls[1].isEngine = 1;
    flow.StartGame();
    EXPECT_EQ(flow.Running(), 0);
    const std::vector<std::string> log = {"ReadSettings", "ResolveEngines"};
    EXPECT_EQ(host.log, log);
}

// The move that fills the board without five ends the game as a draw (message 113, OK), before
// anyone is asked for a move that cannot be placed: no human turn, no engine run.
TEST_F(GameFlowTest, FullBoardIsADraw) {
    for (const bool xEngine : {false, true}) {
        SCOPED_TRACE(xEngine);
        RecordingHost h;
        GameFlow& f = h.flow;
        f.StartGame();
        // Pairs of equal stones along each row, every row the inverse of the one above (no
        // five), played in turn from the two lists.
        std::vector<CellPos> xs, os;
        for (int y = 0; y < BOARD_SIZE; ++y) {
            for (int x = 0; x < BOARD_SIZE; ++x) {
                (((x + 2 * y) / 2 % 2 == 0) ? xs : os).push_back({x, y});
            }
        }
        ASSERT_EQ(xs.size(), os.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            ASSERT_EQ(f.PlayMove(xs[i].x, xs[i].y), 1);
            if (i + 1 == xs.size() && xEngine) {
                // X, who would move after the last O, is an engine.
                f.Players()[0].isEngine = 1;
            }
            ASSERT_EQ(f.PlayMove(os[i].x, os[i].y), 1);
        }
        EXPECT_EQ(h.CountStones(CELL_X) + h.CountStones(CELL_O), BOARD_SIZE * BOARD_SIZE);
        EXPECT_EQ(f.Running(), 0);
        EXPECT_EQ(f.AwaitingHuman(), 0);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].id, IDS_FULL_BOARD);
        EXPECT_EQ(h.messages[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "RunEngineTurn"), 0);
    }
}

// Two engines without pauses: the whole game runs inside StartGame, with a paint between moves.
TEST_F(GameFlowTest, EnginesPlayToTheEndInsideStart) {
    host.controls[0].isEngine = host.controls[1].isEngine = 1;
    for (int i = 0; i < 5; ++i) {
        host.engineMoves.push_back({i, 0});
        if (i < 4) {
            host.engineMoves.push_back({i, 5});
        }
    }
    flow.StartGame();
    EXPECT_EQ(host.engineTurns, 9);
    EXPECT_EQ(flow.Running(), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].arg, "Křížek");
    // Controls are refreshed only when the chain stops, then the board is invalidated.
    EXPECT_EQ(host.log.back(), "InvalidateBoard");
    EXPECT_EQ(host.log[host.log.size() - 2], "UpdateControls");
}

// Two engines with the single-step box: a pause after every move (not before the first),
// "continue" enabled and focused; unchecking the box mid-game lets it run to the end.
TEST_F(GameFlowTest, SingleStepPausesAndContinues) {
    host.controls[0].isEngine = host.controls[1].isEngine = 1;
    host.view.singleStep = true;
    host.engineMoves = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}};
    flow.StartGame();
    EXPECT_EQ(host.engineTurns, 1);
    EXPECT_EQ(flow.Running(), 1);
    EXPECT_EQ(flow.AwaitingHuman(), 0);
    EXPECT_TRUE(host.view.continueEnabled);
    const std::vector<std::string> pause = {"EnableContinue", "FocusContinue", "UpdateControls",
                                            "InvalidateBoard"};
    EXPECT_EQ(std::vector<std::string>(host.log.end() - 4, host.log.end()), pause);

    flow.ContinueGame();
    EXPECT_EQ(host.engineTurns, 2);
    EXPECT_EQ(host.Stone(0, 1), CELL_O);
    EXPECT_TRUE(host.view.continueEnabled);

    host.view.singleStep = false;
    flow.ContinueGame();
    EXPECT_EQ(host.engineTurns, 9);
    EXPECT_EQ(flow.Running(), 0);
    EXPECT_FALSE(host.view.continueEnabled);
}

// A game started from an opening: its stones are placed X first without a turn or a pause, and
// the side to move follows from their number (engines: the first engine turn is O's, then the
// single-step pause; humans: X is to move after an even number). A flow without a view plays
// the same.
TEST_F(GameFlowTest, StartFromAnOpening) {
    const std::vector<CellPos> opening = {{9, 9}, {10, 10}, {8, 8}};
    host.controls[0].isEngine = host.controls[1].isEngine = 1;
    host.view.singleStep = true;
    host.engineMoves = {{0, 0}};
    flow.StartFrom(opening);
    EXPECT_EQ(host.engineTurns, 1);
    EXPECT_EQ(flow.Moves(), (std::vector<CellPos>{{9, 9}, {10, 10}, {8, 8}, {0, 0}}));
    EXPECT_EQ(host.Stone(8, 8), CELL_X);
    EXPECT_EQ(host.Stone(0, 0), CELL_O);
    EXPECT_EQ(flow.Current(), 0);
    EXPECT_TRUE(host.view.continueEnabled);

    RecordingHost humans;
    humans.flow.StartFrom({{9, 9}, {10, 10}});
    EXPECT_EQ(humans.flow.AwaitingHuman(), 1);
    EXPECT_EQ(humans.flow.Current(), 0);
    EXPECT_EQ(humans.Stone(10, 10), CELL_O);
}

// The single-step box is ignored when only one player is an engine.
TEST_F(GameFlowTest, SingleStepIgnoredAgainstHuman) {
    host.controls[1].isEngine = 1;
    host.view.singleStep = true;
    host.engineMoves = {{9, 9}};
    flow.StartGame();
    flow.PlayMove(0, 0);
    EXPECT_EQ(host.engineTurns, 1);
    EXPECT_EQ(host.Stone(9, 9), CELL_O);
    EXPECT_EQ(flow.AwaitingHuman(), 1);
    EXPECT_FALSE(host.view.continueEnabled);
}

// Aborting at a single-step pause disables "continue", and continuing a stopped game does nothing.
TEST_F(GameFlowTest, ContinueAfterAbortDoesNothing) {
    host.controls[0].isEngine = host.controls[1].isEngine = 1;
    host.view.singleStep = true;
    host.engineMoves = {{0, 0}, {0, 1}, {1, 1}};
    flow.StartGame();
    host.answers = {MsgResult::Ok};
    flow.AbortGame();
    EXPECT_FALSE(host.view.continueEnabled);
    flow.ContinueGame();
    EXPECT_EQ(host.engineTurns, 1);
    EXPECT_EQ(host.CountStones(), 1);
}

// An engine's refused answer ends the game through the host, with the position kept.
TEST_F(GameFlowTest, RefusedEngineMoveStopsGame) {
    host.controls[1].isEngine = 1;
    host.engineMoves = {{4, 4}};  // the cell the human takes
    flow.StartGame();
    flow.PlayMove(4, 4);
    EXPECT_EQ(flow.Running(), 0);
    EXPECT_EQ(host.messages.back().id, IDS_ILLEGAL_MOVE);
    EXPECT_EQ(host.Stone(4, 4), CELL_X);
    EXPECT_EQ(host.CountStones(), 1);
}

// A human move handing over to an engine runs it inside PlayMove; an engine winning is named
// by the name typed for it.
TEST_F(GameFlowTest, EngineWinsWithItsName) {
    host.controls[1].isEngine = 1;
    host.controls[1].name = "brain.exe";
    host.engineMoves = {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}};
    flow.StartGame();
    for (int i = 0; i < 5; ++i) {
        flow.PlayMove(10 + i % 2, i * 2);
    }
    EXPECT_EQ(flow.Running(), 0);
    EXPECT_EQ(host.messages.back().id, IDS_WINNER);
    EXPECT_EQ(host.messages.back().arg, "brain.exe");
}

// The cursor follows every accepted move and is not reset by a new game.
TEST_F(GameFlowTest, CursorFollowsMovesAcrossGames) {
    EXPECT_EQ((flow.Cursor()), (kBoardCentre));
    flow.StartGame();
    flow.PlayMove(2, 3);
    host.answers = {MsgResult::Ok};
    flow.AbortGame();
    flow.StartGame();
    EXPECT_EQ((flow.Cursor()), (CellPos{2, 3}));
    EXPECT_EQ(host.CountStones(), 0);
}

}  // namespace
