#pragma once

#include <array>

namespace quintor::game {

// The 20 x 20 playing field and the five-in-a-row rule.
//
// A cell is addressed by (x, y): x is the column (0 = left), y the row (0 = top).
// Cells are stored row after row, index y * BOARD_SIZE + x. Coordinates are always passed x first.

inline constexpr int BOARD_SIZE = 20;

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

// The middle cell of the board: where the cursor starts and what opening offsets count from.
inline constexpr CellPos kBoardCentre{BOARD_SIZE / 2, BOARD_SIZE / 2};

class Board {
  public:
    using Cells = std::array<int, BOARD_SIZE * BOARD_SIZE>;

    Board() { Clear(); }

    // Sets every cell to CELL_EMPTY.
    void Clear();

    static bool Inside(int x, int y) {
        return x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE;
    }

    // @pre Inside(x, y)
    int Cell(int x, int y) const { return m_cells[y * BOARD_SIZE + x]; }
    // @pre Inside(x, y) and value is CELL_EMPTY, CELL_X or CELL_O
    void SetCell(int x, int y, int value) { m_cells[y * BOARD_SIZE + x] = value; }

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
    Cells m_cells;
};

}  // namespace quintor::game
