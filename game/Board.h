#pragma once

#include <array>

namespace quintor::game {

// The square playing field, 20 x 20 unless made smaller or larger, and the five-in-a-row scan.
//
// A cell is addressed by (x, y): x is the column (0 = left), y the row (0 = top).
// Cells are stored row after row, index y * Size() + x. Coordinates are always passed x first.

// The board of the window and the default of every game.
inline constexpr int BOARD_SIZE = 20;
// The sizes a game may be played on (by line engines: a file engine's board is 20 x 20).
inline constexpr int kMinBoardSize = 5;
inline constexpr int kMaxBoardSize = 22;

inline constexpr int CELL_EMPTY = 0;  // no stone
inline constexpr int CELL_X = 1;      // stone of player 1
inline constexpr int CELL_O = 2;      // stone of player 2

// The only mapping between cell values and characters, indexed by cell value.
inline constexpr char SYMBOLS[] = "-xo";

// A cell position, x first.
struct CellPos {
    int x = 0;
    int y = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

// The middle cell of a board of `size` cells a side: where the cursor starts and what opening
// offsets count from.
constexpr CellPos CentreOf(int size) {
    return {size / 2, size / 2};
}
inline constexpr CellPos kBoardCentre = CentreOf(BOARD_SIZE);

class Board {
  public:
    // Room for the largest board; a smaller one uses the first Size() * Size() cells, so the
    // 20 x 20 board keeps its layout.
    using Cells = std::array<int, kMaxBoardSize * kMaxBoardSize>;

    Board() : Board(BOARD_SIZE) {}
    // @pre kMinBoardSize <= size <= kMaxBoardSize
    explicit Board(int size) : m_size(size) { Clear(); }

    int Size() const { return m_size; }

    // Sets every cell to CELL_EMPTY.
    void Clear();

    bool Inside(int x, int y) const { return x >= 0 && x < m_size && y >= 0 && y < m_size; }

    // @pre Inside(x, y)
    int Cell(int x, int y) const { return m_cells[y * m_size + x]; }
    // @pre Inside(x, y) and value is CELL_EMPTY, CELL_X or CELL_O
    void SetCell(int x, int y, int value) { m_cells[y * m_size + x] = value; }

    // Every cell, the first Size() * Size() in use; the rest stay CELL_EMPTY.
    const Cells& AllCells() const { return m_cells; }
    bool IsFull() const;

    // 0 when no line of five or more exists, else the cell value of the first five found.
    // Scans the whole board in a fixed order: every row and the diagonals starting at the left
    // edge, then every column and the down-right diagonals from the top edge, then the up-right
    // diagonals from the bottom edge. Diagonals shorter than five cells are left out.
    int FindWinner() const;

    // Walks from (x, y) in steps of (dx, dy), the start cell included, and returns the stone
    // value as soon as five equal stones follow one another; runs of empty cells never count.
    int ScanLine(int x, int y, int dx, int dy) const;

  private:
    int m_size;
    Cells m_cells;
};

}  // namespace quintor::game
