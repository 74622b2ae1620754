#pragma once

#include "engines/sample/MoveChooser.h"

namespace sample {

// Renju's forbidden moves for black, for the sample engine's own use: it checks its candidate
// moves with this before it plays. `board` holds 'x' and 'o' stones, `black` says which of the
// two marks is black's; only its first `size` rows and columns are the board.
class RenjuRule {
  public:
    RenjuRule(const Board& board, int size, char black)
        : m_board(board), m_size(size), m_black(black) {}

    // True when black may not play the empty cell (x, y): it makes no exact five and makes an
    // overline, two fours, or two threes (a three: one more stone, itself allowed, makes an open
    // four).
    bool Forbidden(int x, int y);

  private:
    bool Black(int x, int y) const;
    bool Empty(int x, int y) const;
    // The black run through (x, y) along (dx, dy), (x, y) counted.
    int Run(int x, int y, int dx, int dy) const;
    // The cells next to the run through (x, y) where black makes an exact five: 0, 1 or 2,
    // their offsets in `ends`.
    int FiveEnds(int x, int y, int dx, int dy, int ends[2]) const;
    bool OpenFour(int x, int y, int dx, int dy) const;
    // Whether the line holds a three through (x, y); `verify`: only with a completing cell that
    // is itself allowed.
    bool Three(int x, int y, int dx, int dy, bool verify, int depth);
    bool ForbiddenAt(int x, int y, int depth);

    Board m_board;
    int m_size;
    char m_black;
};

}  // namespace sample
