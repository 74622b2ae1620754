#include "ui/shared/BoardTiles.h"

#include "game/GameFlow.h"
#include "res/TileStrip.h"
#include "ui/shared/BoardInput.h"

int BoardTiles::TileFor(int value, bool raisedCursor, int moverStone) {
    if (!raisedCursor) {
        return TileIndex(kTileFlat, value & 3);
    }
    if (value == CELL_EMPTY || value == moverStone) {
        return TileIndex(kTileRaisedGrey, moverStone);
    }
    return TileIndex(kTileRaised, value);
}

int BoardTiles::TileAt(const GameFlow& flow, CellPos c) {
    const bool raised = BoardInput::TakesInput(flow) && flow.Cursor() == c;
    return TileFor(flow.GetBoard().Cell(c.x, c.y), raised, flow.CurrentPlayer().stone);
}
