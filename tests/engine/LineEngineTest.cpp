// Line engines through LineEnginePlayer and LineEngine, against the real line engines the build
// makes: every failure ends with its outcome and leaves no process behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/LineEngine.h"
#include "engine/LineEnginePlayer.h"
#include "platform/System.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

// The move limit where engines answer: far above what they need, since the time is not what is
// tested; and where they hang: short, to keep the tests quick.
constexpr LineTiming kAnswerTiming{10000, 0};
constexpr LineTiming kHangTiming{1000, 0};

// Plays `count` moves for X on an empty board with moves answered by a fixed O in between, or
// until the first failure; returns the last answer.
EngineAnswer PlayMoves(EnginePlayer& player, int count, std::vector<CellPos>& moves) {
    Board board;
    EngineAnswer answer;
    for (int i = 0; i < count; ++i) {
        answer = player.Move(board, CELL_X, moves);
        if (answer.outcome != TurnOutcome::Answered || !board.Inside(answer.x, answer.y) ||
            board.Cell(answer.x, answer.y) != CELL_EMPTY) {
            return answer;
        }
        board.SetCell(answer.x, answer.y, CELL_X);
        moves.push_back({answer.x, answer.y});
        const CellPos reply{19 - i, 19};
        board.SetCell(reply.x, reply.y, CELL_O);
        moves.push_back(reply);
    }
    return answer;
}

// Each misbehaving engine fails with its own outcome, at the move it misbehaves at, and nothing of
// it is left running or unreaped, nor its working directory.
TEST(LineEngineTest, FailuresEndWithTheirOutcome) {
    const struct {
        std::string engine;
        TurnOutcome outcome;
        std::size_t movesBefore;  // moves placed (both sides) before the failure
        LineTiming timing = kAnswerTiming;
    } cases[] = {
        {LineTestEngine("no-ok"), TurnOutcome::LaunchFailed, 0, kHangTiming},
        {LineTestEngine("error"), TurnOutcome::LaunchFailed, 0},
        {EnginePath("line/missing"), TurnOutcome::LaunchFailed, 0},
        {LineTestEngine("garbage"), TurnOutcome::BadAnswer, 0},
        {LineTestEngine("hang"), TurnOutcome::TimedOut, 4, kHangTiming},
        {LineTestEngine("crash"), TurnOutcome::Crashed, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        ScratchDir parent;
        std::vector<CellPos> moves;
        {
            LineEnginePlayer player(c.engine, parent.Path(), c.timing, nullptr);
            const EngineAnswer answer = PlayMoves(player, 5, moves);
            EXPECT_EQ(answer.outcome, c.outcome);
            EXPECT_EQ(moves.size(), c.movesBefore);
            if (c.outcome == TurnOutcome::Crashed) {
                EXPECT_EQ(answer.exit.kind, ChildProcess::ExitStatus::Kind::Signaled);
            }
            EXPECT_TRUE(NoChildren());  // killed and reaped at the failure already
        }
        EXPECT_TRUE(std::filesystem::is_empty(parent.Path()));
    }
}

// The occupied engine's answer is a move; the referee refuses it.
TEST(LineEngineTest, OccupiedAnswerIsAMove) {
    ScratchDir parent;
    LineEnginePlayer player(LineTestEngine("occupied"), parent.Path(), kAnswerTiming, nullptr);
    std::vector<CellPos> moves;
    const EngineAnswer answer = PlayMoves(player, 3, moves);
    EXPECT_EQ(answer.outcome, TurnOutcome::Answered);
    EXPECT_EQ(moves.size(), 2u);
    EXPECT_EQ(answer.x, moves[0].x);
    EXPECT_EQ(answer.y, moves[0].y);
}

// Game after game in one process: BEGIN, TURN, then BOARD for a position it does not know; the
// chatty engine's MESSAGE and DEBUG lines (move-like) go to the log and never count as moves, its
// bare CR line ends are taken, and its UNKNOWN to RESTART gets it a fresh process.
TEST(LineEngineTest, GamesFollowOneAnother) {
    for (const std::string& engine : {EnginePath("line-fill-engine"), LineTestEngine("chatty")}) {
        SCOPED_TRACE(engine);
        ScratchDir parent;
        EngineLog log(parent.Path() + "engine.log");
        {
            LineEnginePlayer player(engine, parent.Path(), kAnswerTiming, &log);
            for (int game = 0; game < 2; ++game) {
                std::vector<CellPos> moves;
                EXPECT_EQ(PlayMoves(player, 3, moves).outcome, TurnOutcome::Answered);
                EXPECT_EQ(moves[0].x, 0);
                EXPECT_EQ(moves[2].x, 1);
                player.GameOver();
            }
            // An opening it was never told: the whole position comes as BOARD.
            Board board;
            board.SetCell(0, 0, CELL_X);
            board.SetCell(5, 5, CELL_O);
            const EngineAnswer a = player.Move(board, CELL_X, {{0, 0}, {5, 5}});
            EXPECT_EQ(a.outcome, TurnOutcome::Answered);
            EXPECT_EQ(board.Cell(a.x, a.y), CELL_EMPTY);
        }
        const std::string text = ReadBytes(log.Path());
        if (engine.find("chatty") != std::string::npos) {
            EXPECT_NE(text.find("MESSAGE 3,3\n"), std::string::npos) << text;
            EXPECT_NE(text.find("DEBUG 4,4\n"), std::string::npos) << text;
            EXPECT_NE(text.find("chatty is thinking\n"), std::string::npos) << text;
        }
        EXPECT_TRUE(NoChildren());
    }
}

// END: a good engine exits by itself; one that ignores END is killed after the grace period.
TEST(LineEngineTest, EndWaitsTheGraceThenKills) {
    ScratchDir dir;
    for (const std::string& engine :
         {EnginePath("line-fill-engine"), LineTestEngine("ignore-end")}) {
        SCOPED_TRACE(engine);
        LineEngine line(engine, nullptr);
        ASSERT_EQ(line.Start(dir.Path(), 2000), LineEngine::Ack::Ok);
        const quintor::Result<std::string> about = line.About(2000);
        ASSERT_TRUE(about) << about.Message();
        EXPECT_TRUE(LineProtocol::ParseAbout(*about));
        const long long start = System::MonotonicMs();
        const bool exited = line.End(300);
        const long long took = System::MonotonicMs() - start;
        EXPECT_EQ(exited, engine.find("ignore") == std::string::npos);
        EXPECT_GE(took, exited ? 0 : 300);
        EXPECT_FALSE(line.Running());
        EXPECT_TRUE(NoChildren());
    }
}

// A game budget: time_left before every move, and the move's wait cut to what is left.
TEST(LineEngineTest, GameBudgetIsSentAndKept) {
    EXPECT_EQ(LineEnginePlayer::GameInfo({5000, 60000}),
              "INFO timeout_turn 5000\r\nINFO timeout_match 60000\r\nINFO max_memory 0\r\n"
              "INFO game_type 1\r\nINFO rule 0\r\n");
    // The rule of the game: 1 standard, 4 renju.
    EXPECT_NE(LineEnginePlayer::GameInfo({5000, 0}, Rule::Renju).find("INFO rule 4\r\n"),
              std::string::npos);
    EXPECT_NE(LineEnginePlayer::GameInfo({5000, 0}, Rule::Standard).find("INFO rule 1\r\n"),
              std::string::npos);
    ScratchDir parent;
    LineEnginePlayer player(LineTestEngine("hang"), parent.Path(), {10000, 400}, nullptr);
    std::vector<CellPos> moves;
    const long long start = System::MonotonicMs();
    EXPECT_EQ(PlayMoves(player, 5, moves).outcome, TurnOutcome::TimedOut);
    // 400 ms of budget and its tolerance, not the move limit of 10 s.
    EXPECT_LT(System::MonotonicMs() - start, 5000);
}

}  // namespace
