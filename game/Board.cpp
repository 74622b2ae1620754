#include "game/Board.h"

#include <algorithm>

namespace quintor::game {

namespace {
constexpr int kLineToWin = 5;
// First row from which an up-right diagonal is at least five cells long.
constexpr int kFirstLongUpDiagonal = kLineToWin - 1;  // 4
}  // namespace

void Board::Clear() {
    m_cells.fill(CELL_EMPTY);
}

bool Board::IsFull() const {
    return std::none_of(m_cells.begin(), m_cells.begin() + m_size * m_size,
                        [](int v) { return v == CELL_EMPTY; });
}

int Board::ScanLine(int x, int y, int dx, int dy) const {
    int prev = Cell(x, y);
    int count = 0;
    while (Inside(x, y)) {
        const int v = Cell(x, y);
        if (v == prev) {
            if (v != CELL_EMPTY && ++count >= kLineToWin) {
                return v;
            }
        } else {
            prev = v;
            count = 1;
        }
        x += dx;
        y += dy;
    }
    return 0;
}

int Board::FindWinner() const {
    // Every line of at least five cells, in the fixed scan order; the two main diagonals come
    // twice, which changes nothing. The last start index of a diagonal at least five cells long:
    const int lastLongDiagonal = m_size - kLineToWin;
    for (int i = 0; i < m_size; ++i) {
        if (int v = ScanLine(0, i, 1, 0)) {
            return v;
        }
        if (int v = i <= lastLongDiagonal ? ScanLine(0, i, 1, 1) : 0) {
            return v;
        }
        if (int v = i >= kFirstLongUpDiagonal ? ScanLine(0, i, 1, -1) : 0) {
            return v;
        }
    }
    for (int i = 0; i < m_size; ++i) {
        if (int v = ScanLine(i, 0, 0, 1)) {
            return v;
        }
        if (int v = i <= lastLongDiagonal ? ScanLine(i, 0, 1, 1) : 0) {
            return v;
        }
    }
    for (int i = 0; i <= lastLongDiagonal; ++i) {
        if (int v = ScanLine(i, m_size - 1, 1, -1)) {
            return v;
        }
    }
    return 0;
}

}  // namespace quintor::game
