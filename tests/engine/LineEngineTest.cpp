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
constexpr LineTiming kHangTiming{1000, 0, kDefaultLineMarginMs, 1000};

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

// Each misbehaving engine fails with its own outcome and reason, at the move it misbehaves at,
// and nothing of it is left running or unreaped, nor its working directory.
TEST(LineEngineTest, FailuresEndWithTheirOutcome) {
    const struct {
        std::string engine;
        TurnOutcome outcome;
        std::size_t movesBefore;  // moves placed (both sides) before the failure
        std::string reason;       // how the reason begins
        LineTiming timing = kAnswerTiming;
    } cases[] = {
        {LineTestEngine("no-ok"), TurnOutcome::LaunchFailed, 0,
         "no answer to START 20 within 1000 ms; it sent nothing at all: is its standard output "
         "flushed",
         kHangTiming},
        {LineTestEngine("error"), TurnOutcome::LaunchFailed, 0,
         "START 20 answered \"ERROR cannot play here\""},
        {EnginePath("line/missing"), TurnOutcome::LaunchFailed, 0, "no such file"},
        {LineTestEngine("garbage"), TurnOutcome::BadAnswer, 0, "answered \"hello there\""},
        {LineTestEngine("hang"), TurnOutcome::TimedOut, 4,
         "no move within 1000 ms and a margin of 300 ms; stopped after ", kHangTiming},
        {LineTestEngine("crash"), TurnOutcome::Crashed, 4, ""},  // its exit, as each system says
        // Two moves in one reply: the second is no answer to the next request.
        {LineTestEngine("twice"), TurnOutcome::BadAnswer, 4,
         "answered its last request twice: \"2,0\" came after its move \"1,0\" to TURN 19,19, "
         "before TURN 18,19 was sent"},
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
            EXPECT_FALSE(answer.reason.empty());
            EXPECT_EQ(answer.reason.substr(0, c.reason.size()), c.reason) << answer.reason;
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
        auto opened = EngineLog::Open(parent.Path() + "engine.log", EngineLog::kDefaultMaxBytes);
        ASSERT_TRUE(opened) << opened.Message();
        EngineLog& log = **opened;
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
        ASSERT_EQ(line.Start(dir.Path(), 2000, BOARD_SIZE).ack, LineEngine::Ack::Ok);
        const LineEngine::AboutReply about = line.About(2000);
        EXPECT_TRUE(about.ok) << about.line;
        const long long start = System::MonotonicMs();
        const bool exited = line.End(300).exited;
        const long long took = System::MonotonicMs() - start;
        EXPECT_EQ(exited, engine.find("ignore") == std::string::npos);
        EXPECT_GE(took, exited ? 0 : 300);
        EXPECT_FALSE(line.Running());
        EXPECT_TRUE(NoChildren());
    }
}

// Engines as people run them play on: one that takes a CR for part of a word (our commands end in
// LF alone), one that rejects INFO keys with ERROR (logged with the command, not taken for a
// move), one that sends MESSAGE lines of 1 MiB (logged cut, in bounded memory), and one that
// spends its whole limit of 300 ms (within the default margin), after loading for 2 s at START.
TEST(LineEngineTest, TodaysEnginesPlayOn) {
    const struct {
        std::string mode;
        LineTiming timing;
        std::string logged;  // a text the log holds afterwards
    } cases[] = {
        {"cr-word", kAnswerTiming, ""},
        {"info-error", kAnswerTiming,
         "[quintor: rejected INFO max_memory 0 -> ERROR unknown key max_memory]\n"
         "[quintor: rejected INFO game_type 1 -> ERROR unknown key game_type]\n"
         "[quintor: rejected INFO rule 0 -> ERROR unknown key rule]\n"},
        {"big-message", kAnswerTiming, " [cut: the line was longer than 65536 bytes]\n"},
        {"spend-load", {300, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ScratchDir parent;
        auto log = EngineLog::Open(parent.Path() + "engine.log", EngineLog::kDefaultMaxBytes);
        ASSERT_TRUE(log) << log.Message();
        {
            LineEnginePlayer player(LineTestEngine(c.mode), parent.Path(), c.timing, log->get());
            std::vector<CellPos> moves;
            const EngineAnswer last = PlayMoves(player, 4, moves);
            EXPECT_EQ(last.outcome, TurnOutcome::Answered) << last.reason;
            EXPECT_EQ(moves.size(), 8u);
        }
        const std::string text = ReadBytes((*log)->Path());
        EXPECT_NE(text.find(c.logged), std::string::npos) << text.substr(0, 2000);
        EXPECT_LT(text.size(), 64u * 1024u);
        EXPECT_TRUE(NoChildren());
    }
}

// An engine that loses the first word after its move plays game after game: what it loses is the
// INFO time_left sent before every request, and the ERROR lines it answers to the rest of that
// line are logged and waited past. A RESTART it loses is sent again after a second.
TEST(LineEngineTest, WordDroppingEnginePlaysOn) {
    ScratchDir parent;
    auto log = EngineLog::Open(parent.Path() + "engine.log", EngineLog::kDefaultMaxBytes);
    ASSERT_TRUE(log);
    {
        // A window far wider than any delay of a busy machine: the word after every move is
        // lost, however late it comes.
        LineEngineSetup setup;
        setup.arguments = {"--window-ms", "10000"};
        LineEnginePlayer player(LineTestEngine("race"), parent.Path(), kAnswerTiming, log->get(),
                                setup);
        for (int game = 0; game < 2; ++game) {
            std::vector<CellPos> moves;
            const EngineAnswer last = PlayMoves(player, 6, moves);
            EXPECT_EQ(last.outcome, TurnOutcome::Answered) << last.reason;
            EXPECT_EQ(moves.size(), 12u);
            player.GameOver();
        }
    }
    const std::string text = ReadBytes((*log)->Path());
    EXPECT_NE(text.find("race: lost the word INFO\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[quintor: set aside while the move to TURN 19,19 was awaited: ERROR "
                        "Unknown command: 2147483647]\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[quintor: no answer to RESTART within 1000 ms; sent again]\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(NoChildren());
}

// While a move is awaited ERROR is no answer: when no move follows, the engine loses by the time,
// and the reason quotes what it sent.
TEST(LineEngineTest, ErrorsInPlaceOfAMoveEndInATimeout) {
    ScratchDir dir;
    LineEngine line(LineTestEngine("race"), nullptr);
    ASSERT_EQ(line.Start(dir.Path(), 5000, BOARD_SIZE).ack, LineEngine::Ack::Ok);
    ASSERT_EQ(line.Ask(LineProtocol::Command(LineProtocol::kBegin), 5000, 300).answer.outcome,
              TurnOutcome::Answered);
    // As if TURN had been lost: the cell alone, the word it then reads as a command.
    const EngineAnswer answer = line.Ask("9,7\n", 300, 100).answer;
    EXPECT_EQ(answer.outcome, TurnOutcome::TimedOut);
    EXPECT_NE(answer.reason.find("no move within 300 ms"), std::string::npos) << answer.reason;
    EXPECT_NE(answer.reason.find("\"ERROR Unknown command: 9,7\""), std::string::npos)
        << answer.reason;
    EXPECT_TRUE(NoChildren());
}

// Every line of the protocol goes to the log when asked, with its direction and time.
TEST(LineEngineTest, ProtocolLogHasEveryLine) {
    ScratchDir parent;
    auto log = EngineLog::Open(parent.Path() + "engine.log", EngineLog::kDefaultMaxBytes);
    ASSERT_TRUE(log);
    {
        LineEnginePlayer player(EnginePath("line-fill-engine"), parent.Path(), kAnswerTiming,
                                log->get());
        player.SetProtocolLog(true);
        std::vector<CellPos> moves;
        EXPECT_EQ(PlayMoves(player, 2, moves).outcome, TurnOutcome::Answered);
    }
    const std::string text = ReadBytes((*log)->Path());
    for (const std::string line :
         {" ms] > START 20\n", " ms] < OK\n", " ms] > INFO time_left 2147483647\n",
          " ms] > BEGIN\n", " ms] < 0,0\n", " ms] > TURN 19,19\n", " ms] > END\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
}

// A game budget: time_left before every move, and the move's wait cut to what is left.
TEST(LineEngineTest, GameBudgetIsSentAndKept) {
    EXPECT_EQ(LineEnginePlayer::GameInfo({5000, 60000}),
              "INFO timeout_turn 5000\nINFO timeout_match 60000\nINFO max_memory 0\n"
              "INFO game_type 1\nINFO rule 0\n");
    // Against a person, game_type 0.
    EXPECT_NE(LineEnginePlayer::GameInfo({5000, 0}, Rule::Freestyle, LineProtocol::kGameTypePerson)
                  .find("INFO game_type 0\n"),
              std::string::npos);
    // The rule of the game: 1 standard, 4 renju.
    EXPECT_NE(LineEnginePlayer::GameInfo({5000, 0}, Rule::Renju).find("INFO rule 4\n"),
              std::string::npos);
    EXPECT_NE(LineEnginePlayer::GameInfo({5000, 0}, Rule::Standard).find("INFO rule 1\n"),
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
