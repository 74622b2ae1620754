// The battery's positions must say what they claim: no five on the board yet, a mover whose
// turn it plausibly is, and goals that are exactly the cells the check is about.
#include "doctor/Battery.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quintor::doctor;
using namespace quintor::game;

namespace {

int CountOf(const Board& board, int stone) {
    const auto& cells = board.AllCells();
    return static_cast<int>(std::count(cells.begin(), cells.end(), stone));
}

// The empty cells where a stone of `stone` makes five.
std::vector<CellPos> FiveCells(const Board& board, int stone) {
    std::vector<CellPos> cells;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (board.Cell(x, y) != CELL_EMPTY) {
                continue;
            }
            Board next = board;
            next.SetCell(x, y, stone);
            if (next.FindWinner() == stone) {
                cells.push_back({x, y});
            }
        }
    }
    return cells;
}

TEST(BatteryTest, PositionsAreWhatTheyClaim) {
    for (const Position& p : Battery::Positions()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.board.FindWinner(), 0);
        EXPECT_FALSE(p.board.IsFull());
        const int other = p.stone == CELL_X ? CELL_O : CELL_X;
        const int xs = CountOf(p.board, CELL_X), os = CountOf(p.board, CELL_O);
        if (xs + os > 0) {  // x moves first: x to move with as many stones as o, o with one less
            EXPECT_EQ(xs - os, p.stone == CELL_X ? 0 : 1);
        }
        const std::vector<CellPos> own = FiveCells(p.board, p.stone);
        const std::vector<CellPos> theirs = FiveCells(p.board, other);
        if (p.goalText == std::string("completes five")) {
            EXPECT_EQ(own, p.goals);
            EXPECT_TRUE(theirs.empty());
        } else if (p.goalText == std::string("stops the opponent's five")) {
            EXPECT_EQ(theirs, p.goals);
            EXPECT_TRUE(own.empty());
        } else {
            EXPECT_TRUE(own.empty());
            EXPECT_TRUE(theirs.empty());
        }
    }
}

// The empty cells of row `y` where a stone of `stone` makes five.
std::vector<CellPos> FiveCellsInRow(const Board& board, int stone, int y) {
    std::vector<CellPos> cells;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        Board next = board;
        if (board.Cell(x, y) == CELL_EMPTY && (next.SetCell(x, y, stone), next.FindWinner())) {
            cells.push_back({x, y});
        }
    }
    return cells;
}

// The open three lies in one row: the goals are exactly the cells of that row where the mover's
// stone leaves the opponent no open four (a four with two cells that make five) in it.
TEST(BatteryTest, OpenThreeGoalsAreTheCellsThatStopIt) {
    const auto positions = Battery::Positions();
    const auto it = std::find_if(positions.begin(), positions.end(),
                                 [](const Position& p) { return p.onMiss == Verdict::Warn; });
    ASSERT_NE(it, positions.end());
    const int row = it->goals.front().y;
    const int other = it->stone == CELL_X ? CELL_O : CELL_X;
    std::vector<CellPos> stoppers;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        if (it->board.Cell(x, row) != CELL_EMPTY) {
            continue;
        }
        Board ours = it->board;
        ours.SetCell(x, row, it->stone);
        bool openFour = false;
        for (int r = 0; r < BOARD_SIZE && !openFour; ++r) {
            Board theirs = ours;
            if (ours.Cell(r, row) == CELL_EMPTY) {
                theirs.SetCell(r, row, other);
                openFour = FiveCellsInRow(theirs, other, row).size() >= 2;
            }
        }
        if (!openFour) {
            stoppers.push_back({x, row});
        }
    }
    EXPECT_EQ(stoppers, it->goals);
}

}  // namespace
