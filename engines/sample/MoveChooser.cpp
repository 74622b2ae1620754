/*
 * Turns a board of characters into a Position, lets a Searcher run on it and copies the result
 * into a Choice. It also reads the node budget from text, falling back to the default for whatever
 * it can't take whole.
 */
#include "engines/sample/MoveChooser.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "engines/sample/Position.h"
#include "engines/sample/Searcher.h"

namespace sample {

namespace {

constexpr long long kMaxNodeBudget = 1'000'000'000'000;

}  // namespace

long long NodeBudgetFrom(const char* text) {
    // strtoll would skip leading blanks and take a sign, so " 5" and "+5" are turned away here, as
    // is an empty text.
    if (text == nullptr || *text < '0' || *text > '9') {
        return kDefaultNodeBudget;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise reject
    // a good number.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // The end check refuses trailing characters: "500x" gives the default, not 500.
    if (errno != 0 || *end != '\0' || value < 1 || value > kMaxNodeBudget) {
        return kDefaultNodeBudget;
    }
    return value;
}

Choice ChooseMove(const Board& board, char mark, long long nodeBudget, const CellFilter& allowed,
                  int size) {
    // The position lives on the heap: its tables are too large for a small stack.
    auto position = std::make_unique<Position>(size);
    // Any mark other than 'o' plays as x.
    const int own = mark == 'o' ? 2 : 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const char c = board[y][x];
            if (c == 'x' || c == 'o') {
                position->Put(CellIndex(x, y), c == 'x' ? 1 : 2);
            }
        }
    }
    position->SetToMove(own);
    auto searcher = std::make_unique<Searcher>(*position, nodeBudget);
    if (allowed) {
        // Holds `allowed` by reference, which works because the searcher is destroyed before this
        // function returns.
        searcher->SetAllowed([&allowed](int cell) { return allowed(CellX(cell), CellY(cell)); });
    }
    const SearchResult result = searcher->Run();
    Choice choice;
    // A negative move leaves x and y at -1.
    if (result.move >= 0) {
        choice.x = CellX(result.move);
        choice.y = CellY(result.move);
    }
    choice.depth = result.depth;
    choice.nodes = result.nodes;
    choice.winByFours = result.winByFours;
    choice.opponentFours = result.opponentFours;
    return choice;
}

}  // namespace sample
