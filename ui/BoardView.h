#pragma once

#include <QPixmap>
#include <QRect>

#include <optional>

#include "game/Board.h"

class GameFlow;
class QPainter;
class QRegion;

// The board drawn straight onto the dialog from the tile strip: cell geometry in client pixels,
// the hit test of the mouse, the cursor rule, and the paint of the cells a region touches.
class BoardView {
  public:
    static constexpr int kCellPx = 16;
    // Area repainted for one cell: the cell and a strip of its right and lower neighbours.
    static constexpr int kInvalidatePx = 20;

    // @param origin the client pixel of cell (0, 0)'s top-left corner
    explicit BoardView(QPoint origin = {5, 5});

    // Loads the tile strip; false when it cannot be read.
    bool LoadTiles();
    const QPixmap& Tiles() const { return m_tiles; }

    // The board in client pixels: 20 cells wide and high.
    const QRect& Rect() const { return m_rect; }

    // The cell under client pixel `p`; none outside the board (its right and bottom edges lie
    // outside). Used by both mouse hover and click.
    std::optional<CellPos> CellAt(QPoint p) const;
    // Where cell `c` is drawn.
    QRect CellRect(CellPos c) const;
    // What InvalidateCell marks for repainting: kInvalidatePx square from the cell's corner.
    QRect InvalidateRect(CellPos c) const;

    // The tile for a cell holding `value`. While a human is to move the cursor cell is raised:
    // the mover's grey mark over an empty cell or the mover's own stone, the opponent's stone
    // raised over an opponent's stone.
    static int TileFor(int value, bool raisedCursor, int moverStone);

    // Draws every cell that `region` touches, from the position and state of `flow`.
    void Paint(QPainter& painter, const QRegion& region, const GameFlow& flow) const;

  private:
    QRect m_rect;
    QPixmap m_tiles;
};
