#pragma once

#include "game/Board.h"

namespace quintor::game {

// Why renju forbids black (X) a move.
enum class Forbidden {
    None,
    DoubleThree,  // the move makes two threes or more at once
    DoubleFour,   // two fours or more at once, also two in one line (X.XXX.X)
    Overline,     // six or more in a row
};

// The reason in the records' words: "double three", "double four", "overline"; empty for None.
const char* ForbiddenCause(Forbidden forbidden);

// Whether renju forbids black the empty cell `move` of `board`, and why. A move that makes exactly
// five is never forbidden, whatever else it makes. A four is a line that one more stone makes an
// exact five; a straight four has two such cells next to its ends; a three is a line that one
// more stone, itself not forbidden, makes a straight four. So a three whose completing cell is
// forbidden is no three, which the check follows by recursion.
// @pre board.Inside(move.x, move.y) and the cell is empty
Forbidden FindForbidden(const Board& board, CellPos move);

}  // namespace quintor::game
