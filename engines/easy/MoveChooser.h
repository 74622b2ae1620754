#pragma once

#include <array>

// The sample engine's move choice on a 20 x 20 board. Every empty cell near the stones is scored
// for both sides by the threats a stone there would make in each of the four directions (five,
// open four, four, open three, three, twos), and the best cell wins: a five first, then blocking
// the opponent's five, then an unstoppable threat of our own, then blocking the opponent's,
// then double threes, and otherwise the sum of the smaller threats, ours ahead of the
// opponent's. Ties go to the cell nearest the centre, then the first in reading order.
class MoveChooser {
  public:
    static constexpr int kSize = 20;
    enum Cell : char { kEmpty = 0, kOwn = 1, kOpponent = 2 };

    struct Move {
        int x = -1;
        int y = -1;
    };

    void Set(int x, int y, Cell c) { m_cells[y * kSize + x] = c; }
    Cell At(int x, int y) const { return m_cells[y * kSize + x]; }

    // The chosen cell; the centre on an empty board; (-1, -1) when the board is full.
    Move Choose() const;

  private:
    // What a stone of one side at a cell makes along one line.
    enum class Shape { None, Two, Three, OpenThree, Four, OpenFour, Five };

    // The nine cells of a line centred on the cell, seen by one side.
    enum class Seen : char { Mine, Free, Blocked };
    using Line = std::array<Seen, 9>;

    long long Score(int x, int y) const;
    long long SideScore(int x, int y, Cell side) const;
    Line LineAt(int x, int y, int dx, int dy, Cell side) const;
    bool NearStones(int x, int y) const;

    static Shape Classify(Line line);
    static int FivePoints(const Line& line);
    static bool HasFive(const Line& line);
    static int Potential(const Line& line);

    std::array<Cell, kSize * kSize> m_cells{};
};
