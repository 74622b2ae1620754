#pragma once

#include <functional>
#include <optional>

#include "game/Board.h"
#include "ui/shared/BoardGeometry.h"

namespace quintor::game {
class GameFlow;
}  // namespace quintor::game

namespace quintor::ui {

// The keys the board takes while a game runs, whichever control has the focus.
enum class BoardKey { Left, Right, Up, Down, Enter };

// The board's input for both windows: keys, mouse hover and click turned into cursor moves and
// moves of the flow, and the repaint of the raised cell. The windows translate their own events
// into these calls; no rule is decided here.
class BoardInput {
  public:
    BoardInput(game::GameFlow& flow, BoardGeometry geometry) : m_flow(flow), m_geometry(geometry) {}

    const BoardGeometry& Geometry() const { return m_geometry; }

    // The board takes keys and the mouse, and shows the raised cell, only while a game runs and a
    // human is to move.
    static bool TakesInput(const game::GameFlow& flow);
    bool TakesInput() const { return TakesInput(m_flow); }

    // The cell next to `c` in the direction of arrow `key`, wrapping around at the board's edges;
    // `c` itself for Enter.
    static game::CellPos Step(game::CellPos c, BoardKey key);

    // Board key `key`: Enter plays the raised cell, an arrow moves it. Nothing while the board
    // takes no input. The window then repaints the raised cell (GameView::MoveCursor(0)).
    void PressKey(BoardKey key);
    // The mouse at client pixel (x, y): the raised cell follows it. False when the board takes no
    // input or the pixel is off the board; the window's own handling then applies.
    bool Hover(int x, int y);
    // A left click at client pixel (x, y) plays the cell there. False as for Hover.
    bool Click(int x, int y);

    // GameView::MoveCursor for both windows: hands the previous and the current raised cell to
    // `invalidate` (to be repainted), unless `force` is 0 and the cell has not moved since the
    // last repaint.
    void RepaintRaisedCell(int force, const std::function<void(game::CellPos)>& invalidate);

  private:
    std::optional<game::CellPos> InputCellAt(int x, int y) const;

    game::GameFlow& m_flow;
    BoardGeometry m_geometry;
};

}  // namespace quintor::ui
