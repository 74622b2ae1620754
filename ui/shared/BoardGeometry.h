#pragma once

#include <optional>

#include "game/Board.h"

namespace quintor::ui {

// A rectangle in client pixels: `left`, `top` inside, `left + width`, `top + height` outside.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr bool Contains(int x, int y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where the board lies in a window's client area, for both windows: the cells in pixels, the hit
// test of the mouse, and what a change of one cell repaints.
class BoardGeometry {
  public:
    static constexpr int kCellPx = 16;
    // Area repainted for one cell: the cell and a strip of its right and lower neighbours.
    static constexpr int kInvalidatePx = 20;
    // The client pixel of cell (0, 0)'s top-left corner, in both directions.
    static constexpr int kOriginPx = 5;
    // Space between the board and the controls, and below the board.
    static constexpr int kMarginPx = 10;

    constexpr BoardGeometry() = default;

    // The board: 20 cells wide and high.
    constexpr PixelRect Rect() const {
        return {kOriginPx, kOriginPx, game::BOARD_SIZE * kCellPx, game::BOARD_SIZE * kCellPx};
    }
    // How far the dialog's controls move right to make room for the board, and the least client
    // height that shows the whole board with its margin.
    constexpr int ControlsShift() const { return Rect().width + kMarginPx; }
    constexpr int MinClientHeight() const { return Rect().height + kMarginPx; }

    // The cell under client pixel (x, y); none outside the board (its right and bottom edges lie
    // outside). Used by both mouse hover and click.
    std::optional<game::CellPos> CellAt(int x, int y) const;
    // Where cell `c` is drawn.
    PixelRect CellRect(game::CellPos c) const;
    // What a repaint of cell `c` marks: kInvalidatePx square from the cell's corner.
    PixelRect InvalidateRect(game::CellPos c) const;
};

}  // namespace quintor::ui
