#pragma once

#include <array>
#include <functional>

// The sample engine's move choice, apart from any way of talking to the engine: a position and
// the mark to play in, a move out. The same position, mark and node budget always give the same
// move.
namespace sample {

constexpr int kBoardSize = 20;

// A position as read from the board: each cell '-' (empty), 'x' or 'o', row by row, (0, 0)
// first; any other character counts as empty.
using Board = std::array<std::array<char, kBoardSize>, kBoardSize>;

struct Choice {
    int x = -1;  // (-1, -1) when the board is full
    int y = -1;
    int depth = 0;               // the deepest full iteration of the alpha-beta search
    long long nodes = 0;         // search nodes spent
    bool winByFours = false;     // the move starts a win by continuous fours
    bool opponentFours = false;  // the opponent threatened a win by continuous fours
};

// The default number of search nodes per move.
constexpr long long kDefaultNodeBudget = 60'000;
// The environment variable that changes the node budget.
constexpr const char* kNodeBudgetVariable = "QUINTOR_SAMPLE_NODES";

// The node budget a value of kNodeBudgetVariable asks for: a whole number from 1 to 10^12,
// else (unset, empty, not a number, out of range) kDefaultNodeBudget.
long long NodeBudgetFrom(const char* text);

// Which cells the move may take: (x, y) in, true when allowed.
using CellFilter = std::function<bool(int x, int y)>;

// The move for `mark` ('x' or 'o') on `board` within `nodeBudget` search nodes, among the empty
// cells `allowed` accepts (every empty cell when it is empty), on the first `size` rows and
// columns of `board` (at most kBoardSize): the cells beyond them are off the board.
Choice ChooseMove(const Board& board, char mark, long long nodeBudget,
                  const CellFilter& allowed = {}, int size = kBoardSize);

}  // namespace sample
