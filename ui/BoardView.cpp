#include "ui/BoardView.h"

#include <QPainter>
#include <QRegion>

#include "game/GameFlow.h"
#include "res/Resources.h"

BoardView::BoardView(QPoint origin)
    : m_rect(origin, QSize(BOARD_SIZE * kCellPx, BOARD_SIZE * kCellPx)) {}

bool BoardView::LoadTiles() {
    return m_tiles.load(QString::fromLatin1(kTilesPath));
}

std::optional<CellPos> BoardView::CellAt(QPoint p) const {
    if (!m_rect.contains(p)) {
        return std::nullopt;
    }
    return CellPos{(p.x() - m_rect.left()) / kCellPx, (p.y() - m_rect.top()) / kCellPx};
}

QRect BoardView::CellRect(CellPos c) const {
    return {m_rect.left() + kCellPx * c.x, m_rect.top() + kCellPx * c.y, kCellPx, kCellPx};
}

QRect BoardView::InvalidateRect(CellPos c) const {
    return {CellRect(c).topLeft(), QSize(kInvalidatePx, kInvalidatePx)};
}

int BoardView::TileFor(int value, bool raisedCursor, int moverStone) {
    if (!raisedCursor) {
        return TileIndex(kTileFlat, value & 3);
    }
    if (value == CELL_EMPTY || value == moverStone) {
        return TileIndex(kTileRaisedGrey, moverStone);
    }
    return TileIndex(kTileRaised, value);
}

void BoardView::Paint(QPainter& painter, const QRegion& region, const GameFlow& flow) const {
    const bool cursorShown = flow.Running() == 1 && flow.AwaitingHuman() == 1;
    const int mover = flow.CurrentPlayer().stone;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const QRect cell = CellRect({x, y});
            if (!region.intersects(cell)) {
                continue;
            }
            const bool raised = cursorShown && flow.Cursor() == CellPos{x, y};
            const int tile = TileFor(flow.GetBoard().Cell(x, y), raised, mover);
            painter.drawPixmap(cell.topLeft(), m_tiles,
                               QRect(tile * kTileSize, 0, kTileSize, kTileSize));
        }
    }
}
