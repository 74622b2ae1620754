#pragma once

#include "game/Board.h"

namespace quintor::game {

// One of the four directions a line runs in.
struct LineStep {
    int dx;
    int dy;
};

// Rows, columns and both diagonals.
inline constexpr LineStep kLineSteps[] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

// The length of the unbroken run of `stone` through `cell` along `step`, `cell` counted as one of
// them whatever it holds.
inline int LineRun(const Board& board, CellPos cell, LineStep step, int stone) {
    int run = 1;
    for (int x = cell.x + step.dx, y = cell.y + step.dy;
         board.Inside(x, y) && board.Cell(x, y) == stone; x += step.dx, y += step.dy) {
        ++run;
    }
    for (int x = cell.x - step.dx, y = cell.y - step.dy;
         board.Inside(x, y) && board.Cell(x, y) == stone; x -= step.dx, y -= step.dy) {
        ++run;
    }
    return run;
}

}  // namespace quintor::game
