#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Board.h"

using namespace quintor::game;

namespace {

struct Stones {
    int value;
    std::vector<CellPos> cells;
};

struct WinCase {
    const char* what;
    std::vector<Stones> stones;
    int expected;
};

Board Make(const std::vector<Stones>& stones) {
    Board b;
    for (const Stones& s : stones) {
        for (CellPos c : s.cells) {
            b.SetCell(c.x, c.y, s.value);
        }
    }
    return b;
}

std::vector<CellPos> Line(int x, int y, int dx, int dy, int n) {
    std::vector<CellPos> cells;
    for (int i = 0; i < n; ++i) {
        cells.push_back({x + i * dx, y + i * dy});
    }
    return cells;
}

// A full board with no five: pairs of equal stones alternating along each row, every row the
// inverse of the one above, so no line holds more than two equal stones.
Board FullBoardWithoutFive() {
    Board b;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            b.SetCell(x, y, ((x + 2 * y) / 2 % 2 == 0) ? CELL_X : CELL_O);
        }
    }
    return b;
}

}  // namespace

// Guards the win rule in every direction, at the shortest counted diagonals, against overlines,
// broken lines and runs of empty cells.
TEST(BoardTest, FindWinnerTable) {
    const std::vector<WinCase> cases = {
        {"empty board", {}, 0},
        {"row of five X", {{CELL_X, Line(3, 7, 1, 0, 5)}}, CELL_X},
        {"column of five O", {{CELL_O, Line(12, 15, 0, 1, 5)}}, CELL_O},
        {"five at the right edge of the last row", {{CELL_X, Line(15, 19, 1, 0, 5)}}, CELL_X},
        {"shortest down-right diagonal from the top", {{CELL_X, Line(15, 0, 1, 1, 5)}}, CELL_X},
        {"shortest down-right diagonal from the left", {{CELL_O, Line(0, 15, 1, 1, 5)}}, CELL_O},
        {"shortest up-right diagonal from the left", {{CELL_O, Line(0, 4, 1, -1, 5)}}, CELL_O},
        {"shortest up-right diagonal from the bottom", {{CELL_O, Line(15, 19, 1, -1, 5)}}, CELL_O},
        {"main diagonal", {{CELL_X, Line(7, 7, 1, 1, 5)}}, CELL_X},
        {"overline of six", {{CELL_X, Line(2, 2, 1, 0, 6)}}, CELL_X},
        {"four only", {{CELL_X, Line(2, 2, 1, 0, 4)}}, 0},
        {"four X, one O, four X",
         {{CELL_X, Line(0, 3, 1, 0, 4)}, {CELL_O, {{4, 3}}}, {CELL_X, Line(5, 3, 1, 0, 4)}},
         0},
        {"X X X X gap X", {{CELL_X, Line(0, 3, 1, 0, 4)}, {CELL_X, {{5, 3}}}}, 0},
        {"four, then five after an O",
         {{CELL_O, Line(0, 9, 1, 0, 4)}, {CELL_X, {{4, 9}}}, {CELL_O, Line(5, 9, 1, 0, 5)}},
         CELL_O},
        {"four down-right along a diagonal too short to count",
         {{CELL_X, Line(16, 0, 1, 1, 4)}},
         0},
    };
    for (const WinCase& c : cases) {
        EXPECT_EQ(Make(c.stones).FindWinner(), c.expected) << c.what;
    }
}

// A full board without five is no win; the pattern itself is checked to really be full.
TEST(BoardTest, FullBoardWithoutFiveHasNoWinner) {
    const Board b = FullBoardWithoutFive();
    EXPECT_TRUE(b.IsFull());
    EXPECT_EQ(b.FindWinner(), 0);
}

// The scan order decides which five is reported when both players have one.
TEST(BoardTest, FirstFiveInScanOrderWins) {
    // O's column 0 is scanned after X's row 19 only in the column pass; rows come first.
    const Board b = Make({{CELL_O, Line(0, 0, 0, 1, 5)}, {CELL_X, Line(10, 19, 1, 0, 5)}});
    EXPECT_EQ(b.FindWinner(), CELL_X);
}

// Storage is row after row, index y * 20 + x.
TEST(BoardTest, StorageIsRowMajor) {
    Board b;
    b.SetCell(3, 1, CELL_O);
    EXPECT_EQ(b.AllCells()[1 * BOARD_SIZE + 3], CELL_O);
    EXPECT_EQ(std::string(SYMBOLS), "-xo");
    b.Clear();
    EXPECT_EQ(b.Cell(3, 1), CELL_EMPTY);
}
