/*
 * Picks a cell's tile from its value, from whether it is the raised cursor cell, and from the
 * stone of the player to move.
 */
#include "ui/shared/BoardTiles.h"

#include "game/GameFlow.h"
#include "res/TileStrip.h"
#include "ui/shared/BoardInput.h"

namespace quintor::ui {

int BoardTiles::TileFor(int value, bool raisedCursor, int moverStone) {
    if (!raisedCursor) {
        // The mask keeps the low two bits, so the index passed on stays within 0 to 3.
        return res::TileIndex(res::kTileFlat, value & 3);
    }
    if (value == game::CELL_EMPTY || value == moverStone) {
        return res::TileIndex(res::kTileRaisedGrey, moverStone);
    }
    return res::TileIndex(res::kTileRaised, value);
}

int BoardTiles::TileAt(const game::GameFlow& flow, game::CellPos c) {
    const bool raised = BoardInput::TakesInput(flow) && flow.Cursor() == c;
    return TileFor(flow.GetBoard().Cell(c.x, c.y), raised, flow.CurrentPlayer().stone);
}

}  // namespace quintor::ui
