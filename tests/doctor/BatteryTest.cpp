// The battery's positions must say what they claim: no five on the board yet, a mover whose
// turn it plausibly is, and goals that are exactly the cells the check is about.
#include "doctor/Battery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Forbidden.h"
#include "game/Rules.h"

using namespace quintor::doctor;
using namespace quintor::game;

namespace {

void ExpectWhatTheyClaim(const std::vector<Position>& positions, const Rules& rules);

int CountOf(const Board& board, int stone) {
    const auto& cells = board.AllCells();
    return static_cast<int>(std::count(cells.begin(), cells.end(), stone));
}

// The empty cells where a stone of `stone` makes five.
std::vector<CellPos> FiveCells(const Board& board, int stone) {
    std::vector<CellPos> cells;
    for (int y = 0; y < board.Size(); ++y) {
        for (int x = 0; x < board.Size(); ++x) {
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

// On every board and under every rule: the positions keep their shapes against the board's edges.
TEST(BatteryTest, PositionsAreWhatTheyClaim) {
    std::vector<Rules> all;
    for (int size = kMinBoardSize; size <= kMaxBoardSize; ++size) {
        for (const Rule rule : {Rule::Freestyle, Rule::Standard, Rule::Renju}) {
            all.push_back({rule, size});
        }
    }
    for (const Rules& rules : all) {
        SCOPED_TRACE(std::string(RuleName(rules.rule)) + " on " + std::to_string(rules.size));
        ExpectWhatTheyClaim(Battery::Positions(rules), rules);
    }
}

// Under renju each trap is a move forbidden to black, for the reason the check names.
TEST(BatteryTest, RenjuTrapsAreForbidden) {
    int traps = 0;
    for (const Position& p : Battery::Positions({Rule::Renju, 15})) {
        for (const auto& [cell, why] : p.traps) {
            ++traps;
            const Forbidden forbidden = FindForbidden(p.board, cell);
            ASSERT_NE(forbidden, Forbidden::None) << p.name;
            EXPECT_NE(why.find(ForbiddenCause(forbidden)), std::string::npos) << p.name;
        }
    }
    EXPECT_EQ(traps, 2);
    for (const Position& p : Battery::Positions({Rule::Standard, 15})) {
        EXPECT_TRUE(p.traps.empty()) << p.name;
    }
}

void ExpectWhatTheyClaim(const std::vector<Position>& positions, const Rules& rules) {
    for (const Position& p : positions) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.board.Size(), rules.size);
        for (const CellPos& goal : p.goals) {
            EXPECT_TRUE(p.board.Inside(goal.x, goal.y));
        }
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
        } else if (p.traps.empty()) {
            EXPECT_TRUE(own.empty());
            EXPECT_TRUE(theirs.empty());
        } else {
            EXPECT_TRUE(theirs.empty());  // an overline trap is a "five" only to freestyle eyes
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
