#pragma once

#include "game/Board.h"

namespace quintor::game {
class GameFlow;
}  // namespace quintor::game

namespace quintor::ui {

// Which tile of the strip (res/TileStrip.h) each cell shows, for both windows.
class BoardTiles {
  public:
    // The tile for a cell holding `value`. While a human is to move the cursor cell is raised:
    // the mover's grey mark over an empty cell or the mover's own stone, the opponent's stone
    // raised over an opponent's stone.
    static int TileFor(int value, bool raisedCursor, int moverStone);

    // The tile of cell `c` in the position and state of `flow`.
    static int TileAt(const game::GameFlow& flow, game::CellPos c);
};

}  // namespace quintor::ui
