/*
 * Converts between client pixels and board cells, measuring from the rectangle Rect() gives.
 */
#include "ui/shared/BoardGeometry.h"

namespace quintor::ui {

std::optional<game::CellPos> BoardGeometry::CellAt(int x, int y) const {
    const PixelRect board = Rect();
    if (!board.Contains(x, y)) {
        return std::nullopt;
    }
    // The bounds test has to come first: pixel 2 would otherwise count as cell 0, since (2 - 5) /
    // 16 truncates to 0. Pixel 37 gives (37 - 5) / 16 = 2.
    return game::CellPos{(x - board.left) / kCellPx, (y - board.top) / kCellPx};
}

PixelRect BoardGeometry::CellRect(game::CellPos c) const {
    const PixelRect board = Rect();
    return {board.left + kCellPx * c.x, board.top + kCellPx * c.y, kCellPx, kCellPx};
}

PixelRect BoardGeometry::InvalidateRect(game::CellPos c) const {
    const PixelRect cell = CellRect(c);
    return {cell.left, cell.top, kInvalidatePx, kInvalidatePx};
}

}  // namespace quintor::ui
