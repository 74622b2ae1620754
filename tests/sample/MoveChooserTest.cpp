#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engines/sample/MoveChooser.h"
#include "engines/sample/RenjuRule.h"

namespace {

using Cell = std::pair<int, int>;

sample::Board EmptyBoard() {
    sample::Board board;
    for (auto& row : board) {
        row.fill('-');
    }
    return board;
}

// A position drawn as rows of 'x', 'o' and '.', its top-left corner at (left, top).
sample::Board Drawn(const std::vector<std::string>& rows, int left, int top) {
    sample::Board board = EmptyBoard();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == 'x' || rows[r][c] == 'o') {
                board[top + r][left + c] = rows[r][c];
            }
        }
    }
    return board;
}

bool MakesFive(const sample::Board& board, int x, int y, char mark) {
    const int lines[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& d : lines) {
        int run = 1;
        for (const int sign : {-1, 1}) {
            for (int k = 1; k < 5; ++k) {
                const int cx = x + sign * k * d[0], cy = y + sign * k * d[1];
                if (cx < 0 || cy < 0 || cx >= sample::kBoardSize || cy >= sample::kBoardSize ||
                    board[cy][cx] != mark) {
                    break;
                }
                ++run;
            }
        }
        if (run >= 5) {
            return true;
        }
    }
    return false;
}

// The empty cells where `mark` would complete five, found by trying every cell.
std::vector<Cell> FivePoints(const sample::Board& board, char mark) {
    std::vector<Cell> points;
    for (int y = 0; y < sample::kBoardSize; ++y) {
        for (int x = 0; x < sample::kBoardSize; ++x) {
            if (board[y][x] == '-' && MakesFive(board, x, y, mark)) {
                points.push_back({x, y});
            }
        }
    }
    return points;
}

enum class Claim { WinByFours, NoWin, Defends };

struct TacticCase {
    const char* what;
    std::vector<std::string> rows;
    int left, top;
    char mark;               // the side the engine plays
    Claim claim;             // what the engine must say about the position
    std::vector<Cell> good;  // any of these is right
};

// Real positions: drawn by hand on the edges, and taken from games of the engine. The right
// answers were worked out by a separate exhaustive search over continuous fours, outside this
// code. A win by fours must be found; the opponent's threats (an open three, a four-three, a win
// by fours) must be met with one of the moves after which the opponent has no win by fours left;
// a position with fours but no forced win must not be claimed.
const std::vector<TacticCase>& Cases() {
    static const std::vector<TacticCase> cases = {
        {"two fours on the top edge: a row four, then a double four on the diagonal",
         {"....oxxx", ".......x", "", ".....xx", "......x", "...o..x", "......o", "", "..........o",
          "", "", "", "............o.o", "", "............o.o"},
         0,
         0,
         'x',
         Claim::WinByFours,
         {{6, 2}, {8, 0}}},
        {"three fours from the left edge along a diagonal, a column and a row; only one of the "
         "two fours at hand starts it",
         {"..........o.o", "", "..........o", "..x..x........o", ".x.x", "x..x", "...o"},
         0,
         10,
         'x',
         Claim::WinByFours,
         {{3, 12}}},
        {"from a game, five fours deep: of the two fours at hand only one leads to the five",
         {"....x...", "...o.x..", "oxxxxoo.", "..oo.x.x", "..x.o...", "..x.ooox", "....o...",
          "....x..."},
         8,
         7,
         'o',
         Claim::WinByFours,
         {{14, 13}}},
        {"from a game, four fours down to the bottom edge, ahead of the opponent's own threat",
         {".....o..", "..o.x...", "o.xxo...", "..x.....", "..xoxo..", "o..oxo..", "..oxxxoo",
          "...xoox.", "..oxxx.o", "..oxxx..", "...o...."},
         5,
         7,
         'x',
         Claim::WinByFours,
         {{11, 16}, {11, 17}}},
        {"from a game, four fours on diagonals ahead of the opponent's four-three",
         {".......x", "x..oo.o.", ".o.oxx.x", "..xoxx..", "...x.o..", "..oox...", ".....o.."},
         7,
         7,
         'x',
         Claim::WinByFours,
         {{11, 11}, {13, 9}}},
        {"fours at hand on the edge but no forced win: nothing claimed",
         {"....oxxx", ".......x", "", "......x", "......x", "...o..x", "......o", "", "..........o",
          "", "", "", "............o.o", "", "............o.o"},
         0,
         0,
         'x',
         Claim::NoWin,
         {}},
        {"the opponent's win by fours on the top edge is stopped",
         {"....xooo", ".......o", "", ".....oo", "......o", "...x..o", "......x", "", "..........x",
          "", "", "", "............x.x", "", "............x.x"},
         0,
         0,
         'x',
         Claim::Defends,
         {{4, 4}, {6, 1}, {6, 2}, {8, 0}, {9, 0}}},
        {"the opponent's four-three is answered",
         {"x", ".........x", "", "", "...xooo", ".......o", ".......o", ".x", "..........x"},
         4,
         6,
         'x',
         Claim::Defends,
         {{11, 9}, {11, 10}, {11, 13}, {12, 10}}},
        {"the opponent's open three is answered at one of its ends",
         {"........x", "", "", "....ooo", "", "", "x", ".........x"},
         5,
         7,
         'x',
         Claim::Defends,
         {{8, 10}, {12, 10}}},
    };
    return cases;
}

sample::Choice Choose(const sample::Board& board, char mark) {
    return sample::ChooseMove(board, mark, sample::kDefaultNodeBudget);
}

TEST(MoveChooserTest, TacticsTable) {
    for (const TacticCase& c : Cases()) {
        const sample::Board board = Drawn(c.rows, c.left, c.top);
        const sample::Choice choice = Choose(board, c.mark);
        EXPECT_EQ(choice.winByFours, c.claim == Claim::WinByFours) << c.what;
        if (!c.good.empty()) {
            EXPECT_NE(std::find(c.good.begin(), c.good.end(), Cell{choice.x, choice.y}),
                      c.good.end())
                << c.what << ": played " << choice.x << "," << choice.y;
        }
        if (c.claim == Claim::Defends) {
            EXPECT_TRUE(choice.opponentFours) << c.what;
        }
    }
}

// A win by fours the engine claims is real: played on against the only block each four leaves,
// every move of the engine's is a four again (the block is forced) until the five.
TEST(MoveChooserTest, ClaimedWinsEndInFive) {
    for (const TacticCase& c : Cases()) {
        if (c.claim != Claim::WinByFours) {
            continue;
        }
        sample::Board board = Drawn(c.rows, c.left, c.top);
        const char defender = c.mark == 'x' ? 'o' : 'x';
        bool five = false;
        for (int turn = 0; turn < 30 && !five; ++turn) {
            const sample::Choice choice = Choose(board, c.mark);
            ASSERT_GE(choice.x, 0) << c.what;
            ASSERT_EQ(board[choice.y][choice.x], '-') << c.what;
            board[choice.y][choice.x] = c.mark;
            five = MakesFive(board, choice.x, choice.y, c.mark);
            if (five) {
                break;
            }
            const std::vector<Cell> threats = FivePoints(board, c.mark);
            ASSERT_FALSE(threats.empty())
                << c.what << ": " << choice.x << "," << choice.y << " is not a four";
            ASSERT_TRUE(FivePoints(board, defender).empty())
                << c.what << ": the defender completes five instead of blocking";
            board[threats.front().second][threats.front().first] = defender;
        }
        EXPECT_TRUE(five) << c.what;
    }
}

// The same position gets the same move and the same node count every time; a larger budget
// searches at least as deep.
TEST(MoveChooserTest, Deterministic) {
    const sample::Board board = Drawn({"..x.o", ".xo..", "..xo.", "...x."}, 8, 8);
    const sample::Choice first = Choose(board, 'o');
    const sample::Choice second = Choose(board, 'o');
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y, second.y);
    EXPECT_EQ(first.nodes, second.nodes);
    EXPECT_GE(sample::ChooseMove(board, 'o', 2 * sample::kDefaultNodeBudget).depth, first.depth);
}

TEST(MoveChooserTest, EmptyAndFullBoards) {
    const sample::Choice centre = Choose(EmptyBoard(), 'x');
    EXPECT_EQ(Cell(centre.x, centre.y), Cell(10, 10));
    // A full board without five: no move.
    sample::Board full = EmptyBoard();
    for (int y = 0; y < sample::kBoardSize; ++y) {
        for (int x = 0; x < sample::kBoardSize; ++x) {
            full[y][x] = ((x / 2 + y) % 2 == 0) ? 'x' : 'o';
        }
    }
    const sample::Choice none = Choose(full, 'o');
    EXPECT_EQ(Cell(none.x, none.y), Cell(-1, -1));
    // The one empty cell left is taken.
    full[19][0] = '-';
    const sample::Choice last = Choose(full, 'o');
    EXPECT_EQ(Cell(last.x, last.y), Cell(0, 19));
}

TEST(MoveChooserTest, NodeBudgetFromEnvironment) {
    const std::pair<const char*, long long> cases[] = {
        {nullptr, sample::kDefaultNodeBudget},
        {"", sample::kDefaultNodeBudget},
        {"5000", 5000},
        {"1", 1},
        {"0", sample::kDefaultNodeBudget},
        {"-5", sample::kDefaultNodeBudget},
        {"12x", sample::kDefaultNodeBudget},
        {" 12", sample::kDefaultNodeBudget},
        {"99999999999999999999", sample::kDefaultNodeBudget},
    };
    for (const auto& [text, budget] : cases) {
        EXPECT_EQ(sample::NodeBudgetFrom(text), budget) << (text ? text : "(unset)");
    }
}

// The engine's own renju check finds black's forbidden moves, and the filter keeps the choice
// off them: a freestyle look at the overline's gap sees a five and takes it.
TEST(MoveChooserTest, RenjuFilterKeepsBlackOffForbiddenMoves) {
    const struct {
        const char* what;
        std::vector<std::string> rows;
        Cell trap;
    } cases[] = {
        {"overline", {"xxx.xx", "......", "o.o.o.", "......", "....o."}, {8, 5}},
        {"double four in a line", {"x.x.x.x", ".......", "o..o..o", ".......", "...o..."}, {8, 5}},
        {"double three", {"...x..", "...x..", ".xx...", "......", "o.o.o."}, {8, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const sample::Board board = Drawn(c.rows, 5, 5);
        sample::RenjuRule renju(board, 20, 'x');
        EXPECT_TRUE(renju.Forbidden(c.trap.first, c.trap.second));
        const sample::CellFilter allowed = [&](int x, int y) { return !renju.Forbidden(x, y); };
        const sample::Choice filtered =
            sample::ChooseMove(board, 'x', sample::kDefaultNodeBudget, allowed);
        EXPECT_NE(Cell(filtered.x, filtered.y), c.trap);
        EXPECT_FALSE(renju.Forbidden(filtered.x, filtered.y));
    }
    const sample::Board overline = Drawn(cases[0].rows, 5, 5);
    EXPECT_EQ(Cell(Choose(overline, 'x').x, Choose(overline, 'x').y), cases[0].trap);
    // A move that makes exactly five is never forbidden.
    sample::RenjuRule five(Drawn({"xxxx."}, 5, 5), 20, 'x');
    EXPECT_FALSE(five.Forbidden(9, 5));
}

// On a smaller board the cells beyond its edge are off the board: o's four against the edge has
// one five point only, which x takes, and the move stays on the board.
TEST(MoveChooserTest, SmallBoardHasItsEdge) {
    const sample::Board board = Drawn({"oooo"}, 11, 3);
    const sample::Choice c = sample::ChooseMove(
        board, 'x', sample::kDefaultNodeBudget, [](int x, int y) { return x < 15 && y < 15; }, 15);
    EXPECT_LT(c.x, 15);
    EXPECT_LT(c.y, 15);
    EXPECT_EQ(Cell(c.x, c.y), Cell(10, 3));
}

}  // namespace
