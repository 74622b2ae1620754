/*
 * Turns the shared board geometry into Qt rectangles and paints the board from a strip of tiles.
 * Paint goes cell by cell, asks BoardTiles which tile the flow's state calls for and copies it
 * from the strip, so LoadTiles has to run before the first paint.
 */
#include "ui/BoardView.h"

#include <QPainter>
#include <QRegion>

#include "game/GameFlow.h"
#include "res/Resources.h"
#include "ui/shared/BoardTiles.h"

namespace quintor::ui {

namespace {

QRect ToQRect(const PixelRect& r) {
    return {r.left, r.top, r.width, r.height};
}

}  // namespace

bool BoardView::LoadTiles() {
    return m_tiles.load(QString::fromLatin1(res::kTilesPath));
}

QRect BoardView::Rect() const {
    return ToQRect(m_geometry.Rect());
}

QRect BoardView::CellRect(game::CellPos c) const {
    return ToQRect(m_geometry.CellRect(c));
}

QRect BoardView::InvalidateRect(game::CellPos c) const {
    return ToQRect(m_geometry.InvalidateRect(c));
}

void BoardView::Paint(QPainter& painter, const QRegion& region, const game::GameFlow& flow) const {
    for (int y = 0; y < game::BOARD_SIZE; ++y) {
        for (int x = 0; x < game::BOARD_SIZE; ++x) {
            const QRect cell = CellRect({x, y});
            if (!region.intersects(cell)) {
                continue;
            }
            const int tile = BoardTiles::TileAt(flow, {x, y});
            // The strip holds its tiles in one row: tile 3 starts at x = 3 * kTileSize, y = 0.
            painter.drawPixmap(cell.topLeft(), m_tiles,
                               QRect(tile * res::kTileSize, 0, res::kTileSize, res::kTileSize));
        }
    }
}

}  // namespace quintor::ui
