/*
 * Turns keys and mouse positions into calls on the flow, and drops them while TakesInput is false.
 * Arrows and hover set the flow's cursor, while Enter and a click play a move. Nothing is painted
 * by these calls: RepaintRaisedCell has to run afterwards, and finds the cells to redraw by
 * comparing the flow's cursor with its previous one.
 */
#include "ui/shared/BoardInput.h"

#include "game/GameFlow.h"

namespace quintor::ui {

bool BoardInput::TakesInput(const game::GameFlow& flow) {
    return flow.Running() == 1 && flow.AwaitingHuman() == 1;
}

game::CellPos BoardInput::Step(game::CellPos c, BoardKey key) {
    // BOARD_SIZE is added first because % keeps a negative sign: on 20 cells, -1 becomes 19 and 20
    // becomes 0.
    const auto wrap = [](int v) { return (v + game::BOARD_SIZE) % game::BOARD_SIZE; };
    switch (key) {
        case BoardKey::Left:
            return {wrap(c.x - 1), c.y};
        case BoardKey::Right:
            return {wrap(c.x + 1), c.y};
        case BoardKey::Up:
            return {c.x, wrap(c.y - 1)};
        case BoardKey::Down:
            return {c.x, wrap(c.y + 1)};
        case BoardKey::Enter:
            break;
    }
    return c;
}

void BoardInput::PressKey(BoardKey key) {
    if (!TakesInput()) {
        return;
    }
    const game::CellPos c = m_flow.Cursor();
    if (key == BoardKey::Enter) {
        m_flow.PlayMove(c.x, c.y);
    } else {
        m_flow.SetCursor(Step(c, key));
    }
}

bool BoardInput::Hover(int x, int y) {
    const auto cell = InputCellAt(x, y);
    if (cell) {
        m_flow.SetCursor(*cell);
    }
    return cell.has_value();
}

bool BoardInput::Click(int x, int y) {
    const auto cell = InputCellAt(x, y);
    if (cell) {
        m_flow.PlayMove(cell->x, cell->y);
    }
    return cell.has_value();
}

void BoardInput::RepaintRaisedCell(int force,
                                   const std::function<void(game::CellPos)>& invalidate) {
    if (force == 0 && m_flow.Cursor() == m_flow.PrevCursor()) {
        return;
    }
    // The cell the cursor left is marked too, or it would stay drawn raised; this must precede
    // SetPrevCursor, which forgets it.
    invalidate(m_flow.PrevCursor());
    invalidate(m_flow.Cursor());
    m_flow.SetPrevCursor(m_flow.Cursor());
}

std::optional<game::CellPos> BoardInput::InputCellAt(int x, int y) const {
    if (!TakesInput()) {
        return std::nullopt;
    }
    return m_geometry.CellAt(x, y);
}

}  // namespace quintor::ui
