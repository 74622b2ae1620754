#pragma once

#include <QPixmap>
#include <QRect>

#include "game/Board.h"
#include "ui/shared/BoardGeometry.h"

class QPainter;
class QRegion;
namespace quintor::game {
class GameFlow;
}  // namespace quintor::game

namespace quintor::ui {

// The board drawn straight onto the dialog from the tile strip: the shared geometry
// (ui/shared/BoardGeometry.h) in Qt's terms, and the paint of the cells a region touches.
class BoardView {
  public:
    static constexpr int kCellPx = BoardGeometry::kCellPx;
    static constexpr int kInvalidatePx = BoardGeometry::kInvalidatePx;

    BoardView() = default;

    // Loads the tile strip; false when it cannot be read.
    bool LoadTiles();
    const QPixmap& Tiles() const { return m_tiles; }

    const BoardGeometry& Geometry() const { return m_geometry; }

    // The board in client pixels: 20 cells wide and high.
    QRect Rect() const;

    // Where cell `c` is drawn.
    QRect CellRect(game::CellPos c) const;
    // What InvalidateCell marks for repainting: kInvalidatePx square from the cell's corner.
    QRect InvalidateRect(game::CellPos c) const;

    // Draws every cell that `region` touches, from the position and state of `flow`.
    void Paint(QPainter& painter, const QRegion& region, const game::GameFlow& flow) const;

  private:
    BoardGeometry m_geometry;
    QPixmap m_tiles;
};

}  // namespace quintor::ui
