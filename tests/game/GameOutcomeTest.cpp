#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/GameOutcome.h"
#include "tests/support/RecordingHost.h"

using namespace quintor::game;

namespace {

// Every kind of ending, on a turn of X or of O: who wins, the result the records write, the
// message the windows show (with its placeholder text) and the kind's name in the records. A
// wrong row of kEndKinds (a swapped message, a failure credited to the mover) shows here.
TEST(GameOutcomeTest, EachEndGivesWinnerResultMessageAndName) {
    struct Case {
        GameEnd end;
        int mover;
        int winner;
        GameResult result;
        int message;
        const char* arg;
        const char* name;
        bool failure;
    };
    const Case cases[] = {
        {GameEnd::Five, CELL_X, CELL_X, GameResult::XWins, IDS_WINNER, "Křížek", "five", false},
        {GameEnd::Five, CELL_O, CELL_O, GameResult::OWins, IDS_WINNER, "Kolečko", "five", false},
        {GameEnd::FullBoard, CELL_O, CELL_EMPTY, GameResult::Draw, IDS_FULL_BOARD, "", "full_board",
         false},
        {GameEnd::Adjudicated, CELL_X, CELL_EMPTY, GameResult::Draw, 0, "", "adjudicated", false},
        {GameEnd::LaunchFailed, CELL_X, CELL_O, GameResult::OWins, IDS_LAUNCH_FAILED, "",
         "launch_failed", true},
        {GameEnd::ExchangeFailed, CELL_O, CELL_X, GameResult::XWins, IDS_EXCHANGE_FAILED, "",
         "exchange_failed", true},
        {GameEnd::BadAnswer, CELL_X, CELL_O, GameResult::OWins, IDS_BAD_ANSWER, "", "bad_answer",
         true},
        {GameEnd::IllegalMove, CELL_O, CELL_X, GameResult::XWins, IDS_ILLEGAL_MOVE, "",
         "illegal_move", true},
        {GameEnd::Crashed, CELL_X, CELL_O, GameResult::OWins, IDS_BAD_ANSWER, "", "crashed", true},
        {GameEnd::Timeout, CELL_O, CELL_X, GameResult::XWins, IDS_BAD_ANSWER, "", "timeout", true},
        {GameEnd::Memory, CELL_X, CELL_O, GameResult::OWins, IDS_BAD_ANSWER, "", "memory", true},
        {GameEnd::Forbidden, CELL_X, CELL_O, GameResult::OWins, 0, "", "forbidden", false},
    };
    RecordingHost host;
    std::set<GameEnd> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(EndName(c.end));
        seen.insert(c.end);
        const GameOutcome outcome = GameOutcome::On(c.end, c.mover);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.winner, c.winner);
        EXPECT_EQ(outcome.Result(), c.result);
        const GameFlow::EndMessage message = host.flow.MessageFor(outcome);
        EXPECT_EQ(message.id, c.message);
        EXPECT_EQ(message.arg, c.arg);
        EXPECT_STREQ(EndName(c.end), c.name);
        EXPECT_EQ(IsFailure(c.end), c.failure);
    }
    // A kind added without its row here is a kind nobody checked.
    EXPECT_EQ(static_cast<int>(seen.size()), kGameEndCount);
}

// The records are read back by name, so no two kinds may share one.
TEST(GameOutcomeTest, NamesAreDistinct) {
    std::set<std::string> names;
    for (const EndKind& kind : kEndKinds) {
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
    }
}

// The games end through the flow with the outcome the host is handed: a five by O, and an
// engine's refused move, which X loses.
TEST(GameOutcomeTest, FlowHandsTheHostTheEnd) {
    RecordingHost host;
    host.flow.StartGame();
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(host.flow.PlayMove(i, 0), 1);  // X
        ASSERT_EQ(host.flow.PlayMove(i, 1), 1);  // O
    }
    ASSERT_EQ(host.flow.PlayMove(9, 9), 1);  // X
    ASSERT_EQ(host.flow.PlayMove(4, 1), 1);  // O: five
    ASSERT_EQ(host.ends.size(), 1u);
    EXPECT_EQ(host.ends[0].end, GameEnd::Five);
    EXPECT_EQ(host.ends[0].winner, CELL_O);
    EXPECT_EQ(host.flow.Moves().size(), 10u);
    EXPECT_EQ(host.flow.Moves().back(), (CellPos{4, 1}));

    host.flow.StartGame();
    EXPECT_TRUE(host.flow.Moves().empty());
    ASSERT_EQ(host.flow.PlayMove(3, 3), 1);        // X
    ASSERT_EQ(host.flow.PlayMove(4, 4), 1);        // O
    EXPECT_EQ(host.flow.PlayEngineMove(3, 3), 0);  // X: a taken cell
    ASSERT_EQ(host.ends.size(), 2u);
    EXPECT_EQ(host.ends[1].end, GameEnd::IllegalMove);
    EXPECT_EQ(host.ends[1].winner, CELL_O);
    EXPECT_EQ(host.flow.Running(), 0);
    EXPECT_EQ(host.flow.Moves().size(), 2u);
}

}  // namespace
