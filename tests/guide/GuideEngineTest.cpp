#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/EngineRunner.h"
#include "engine/LineEngine.h"
#include "engine/LineEnginePlayer.h"
#include "engine/LineProtocol.h"
#include "tests/engine/EngineGameHost.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

// Long enough for an interpreter to start on a busy machine; the engines end in milliseconds.
constexpr EngineTiming kGuideTiming{10000, 0};
constexpr LineTiming kGuideLineTiming{10000, 0};

// `count` stones of `stone` from (x, y) in steps of (dx, dy).
struct Run {
    int stone, x, y, dx, dy, count;
};

Board WithRuns(std::initializer_list<Run> runs) {
    Board board;
    for (const Run& r : runs) {
        for (int i = 0; i < r.count; ++i) {
            board.SetCell(r.x + i * r.dx, r.y + i * r.dy, r.stone);
        }
    }
    return board;
}

// Every cell taken but `hole`, without five: pairs of equal stones along each row, the pairs
// shifted by one from row to row.
Board NearlyFull(CellPos hole) {
    Board board;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            board.SetCell(x, y, (x / 2 + y) % 2 == 0 ? CELL_X : CELL_O);
        }
    }
    board.SetCell(hole.x, hole.y, CELL_EMPTY);
    return board;
}

struct MoveCase {
    const char* what;
    Board board;
    int stone;                  // the side the engine plays
    std::vector<CellPos> good;  // any of these is right
};

// The example engines of docs/engine-protocol.md: guide-c and guide-python.
class GuideEngineTest : public ::testing::TestWithParam<const char*> {
  protected:
    std::string Engine() const { return EnginePath(std::string("guide/guide-") + GetParam()); }

    ScratchDir dir;
};

// What the guide promises of its engines, one position each: their own five first, then the
// opponent's five blocked, then an open three blocked at an end; the centre on an empty board;
// the only free cell of a full board.
std::vector<MoveCase> GuideCases() {
    return {
        {"empty board, as x", Board(), CELL_X, {{9, 9}, {10, 10}}},
        {"empty board, as o", Board(), CELL_O, {{9, 9}, {10, 10}}},
        {"own four in a row at the right edge, not the opponent's open four",
         WithRuns({{CELL_X, 16, 5, 1, 0, 4}, {CELL_O, 10, 10, 0, 1, 4}}),
         CELL_X,
         {{15, 5}}},
        {"own four in a column at the top edge",
         WithRuns({{CELL_X, 4, 0, 0, 1, 4}, {CELL_O, 5, 0, 0, 1, 3}}),
         CELL_X,
         {{4, 4}}},
        {"own four down-right from the corner, as o",
         WithRuns({{CELL_O, 0, 0, 1, 1, 4}, {CELL_X, 1, 0, 1, 1, 4}}),
         CELL_O,
         {{4, 4}}},
        {"own four up-right from the bottom-left corner",
         WithRuns({{CELL_X, 0, 19, 1, -1, 4}, {CELL_O, 0, 18, 1, -1, 3}}),
         CELL_X,
         {{4, 15}}},
        {"the opponent's four blocked at its open end, not an own four made",
         WithRuns({{CELL_O, 5, 12, 1, 0, 4}, {CELL_X, 4, 12, 1, 0, 1}, {CELL_X, 10, 3, 1, 0, 3}}),
         CELL_X,
         {{9, 12}}},
        {"the opponent's broken four blocked in its gap, as o",
         WithRuns({{CELL_X, 5, 12, 1, 0, 2}, {CELL_X, 8, 12, 1, 0, 2}, {CELL_O, 3, 3, 1, 0, 1}}),
         CELL_O,
         {{7, 12}}},
        {"the opponent's open three blocked next to an end",
         WithRuns({{CELL_O, 8, 9, 1, 0, 3}, {CELL_X, 3, 3, 1, 0, 1}}),
         CELL_X,
         {{7, 9}, {11, 9}}},
        {"the only free cell", NearlyFull({13, 7}), CELL_O, {{13, 7}}},
    };
}

void ExpectOneOf(const std::vector<CellPos>& good, const EngineAnswer& a) {
    EXPECT_TRUE(std::find(good.begin(), good.end(), CellPos{a.x, a.y}) != good.end())
        << "played " << a.x << "," << a.y;
}

// The guide's promises (GuideCases) through the real exchange files.
TEST_P(GuideEngineTest, PlaysWhatTheGuidePromises) {
    EngineRunner runner(dir.Path(), kGuideTiming);
    for (const MoveCase& c : GuideCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.board.FindWinner(), 0);
        const EngineAnswer a = runner.Run(Engine(), c.board, c.stone);
        ASSERT_EQ(a.outcome, TurnOutcome::Answered);
        EXPECT_FALSE(a.timedOut);
        ExpectOneOf(c.good, a);
    }
}

// Whole games against the sample engine through the game flow, the guide's engine as x (moving
// first) and as o: every turn of both engines is answered and placed, and a five ends the game.
TEST_P(GuideEngineTest, PlaysWholeGamesAgainstTheSampleEngine) {
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "as x" : "as o");
        EngineGameHost host(dir.Path(), kGuideTiming);
        host.MakeEngine(side, Engine());
        host.MakeEngine(1 - side, SampleEngine());
        host.flow.StartGame();
        EXPECT_EQ(host.flow.Running(), 0);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].id, IDS_WINNER);
        EXPECT_NE(host.flow.GetBoard().FindWinner(), 0);
        EXPECT_EQ(std::count(host.outcomes.begin(), host.outcomes.end(), TurnOutcome::Answered),
                  static_cast<long>(host.outcomes.size()));
        const int guideStones = host.CountStones(side == 0 ? CELL_X : CELL_O);
        EXPECT_GE(guideStones, 4);  // a real game, not a first-move failure
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, GuideEngineTest, ::testing::Values("c", "python"),
                         [](const auto& info) { return std::string(info.param); });

// The line engines of docs/engine-protocol.md: guide-line-c and guide-line-python.
class GuideLineEngineTest : public ::testing::TestWithParam<const char*> {
  protected:
    std::string Engine() const { return EnginePath(std::string("guide/guide-line-") + GetParam()); }

    ScratchDir dir;
};

// The guide's promises (GuideCases) to one process, each position given whole (BOARD, or BEGIN
// on the empty board) in place of the one before; then END, which it obeys at once.
TEST_P(GuideLineEngineTest, PlaysWhatTheGuidePromises) {
    LineEngine engine(Engine(), nullptr);
    const LineEngine::AckReply started =
        engine.Start(dir.Path(), kGuideLineTiming.startMs, BOARD_SIZE);
    ASSERT_EQ(started.ack, LineEngine::Ack::Ok) << started.reason;
    for (const MoveCase& c : GuideCases()) {
        SCOPED_TRACE(c.what);
        const EngineAnswer a = engine
                                   .Ask(LineProtocol::Position(c.board, c.stone),
                                        kGuideLineTiming.moveMs, kGuideLineTiming.marginMs)
                                   .answer;
        ASSERT_EQ(a.outcome, TurnOutcome::Answered) << a.reason;
        ExpectOneOf(c.good, a);
    }
    EXPECT_TRUE(engine.End(kLineEndGraceMs).exited);
}

// Two games of one process against the sample line engine on a 15 x 15 board,
// the guide's engine as x and then as o: START 15 once, TURN after its first move, RESTART
// between the games; every move of both is legal, and a five ends each game.
TEST_P(GuideLineEngineTest, PlaysGamesOnASmallBoard) {
    const Rules rules{Rule::Freestyle, 15};
    LineEnginePlayer guide(Engine(), dir.Path(), kGuideLineTiming, nullptr, {}, rules);
    LineEnginePlayer sample(EnginePath("sample-line-engine"), dir.Path(), kGuideLineTiming, nullptr,
                            {}, rules);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "as x" : "as o");
        const std::array<EnginePlayer*, 2> players =
            side == 0 ? std::array<EnginePlayer*, 2>{&guide, &sample}
                      : std::array<EnginePlayer*, 2>{&sample, &guide};
        Board board(rules.size);
        std::vector<CellPos> moves;
        while (board.FindWinner() == 0 && moves.size() < 15u * 15u) {
            const int stone = moves.size() % 2 == 0 ? CELL_X : CELL_O;
            const EngineAnswer a = players[moves.size() % 2]->Move(board, stone, moves);
            ASSERT_EQ(a.outcome, TurnOutcome::Answered) << "move " << moves.size() + 1;
            ASSERT_TRUE(board.Inside(a.x, a.y) && board.Cell(a.x, a.y) == CELL_EMPTY)
                << "move " << moves.size() + 1 << ": " << a.x << "," << a.y;
            board.SetCell(a.x, a.y, stone);
            moves.push_back({a.x, a.y});
        }
        EXPECT_NE(board.FindWinner(), 0);
        EXPECT_GE(moves.size(), 8u);  // a real game, not a first-move failure
        guide.GameOver();
        sample.GameOver();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, GuideLineEngineTest, ::testing::Values("c", "python"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
