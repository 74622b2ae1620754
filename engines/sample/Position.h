#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engines/sample/LineShapes.h"

namespace sample {

constexpr int kSize = 20;
// The board is kept with a frame of four off-board cells on every side, so that walking four
// cells along a line from any cell needs no bounds check.
constexpr int kFrame = 4;
constexpr int kStride = kSize + 2 * kFrame;
constexpr int kCells = kStride * kStride;
constexpr std::array<int, 4> kLineSteps = {1, kStride, kStride + 1, kStride - 1};

constexpr int CellIndex(int x, int y) {
    return (y + kFrame) * kStride + x + kFrame;
}
constexpr int CellX(int cell) {
    return cell % kStride - kFrame;
}
constexpr int CellY(int cell) {
    return cell / kStride - kFrame;
}

// Colours: 0 empty, 1 x, 2 o, 3 off the board. Sides are 1 and 2; the other side is 3 - side.
constexpr int kEmpty = 0;
constexpr int kWall = 3;

// What a stone of one side at an empty cell threatens over its four lines, weakest first.
enum Threat : std::uint8_t {
    kQuiet,        // nothing below
    kThree,        // an open three in one line
    kDoubleThree,  // open threes in two lines
    kFour,         // a four (one cell left to a five)
    kFourThree,    // a four and an open three in another line
    kFlexFour,     // an open four or two fours: a five next move whatever the reply
    kFive,         // a five now
    kThreatCount
};

// The board as the search sees it. Every change updates, for both sides and every empty cell
// within four cells along a line, the line shapes and the threat, the number of empty cells of
// each threat, the neighbourhood counts that define the candidate cells, the Zobrist hash and
// the window score: every row of five cells holding stones of one side only is worth more the
// more stones it holds, summed over the board.
class Position {
  public:
    // A board of `size` cells a side (at most kSize): the cells beyond it are off the board.
    explicit Position(int size = kSize);

    // Places a stone of the side to move; the other side moves next. @pre cell is empty.
    void Play(int cell);
    // Takes back the last stone played.
    void Undo();
    // Lets the side to move pass (used to ask what the other side could do).
    void Pass() { m_toMove = 3 - m_toMove; }
    // Puts a stone without changing the side to move (setting up a position).
    void Put(int cell, int colour);
    void SetToMove(int side) { m_toMove = side; }

    int ToMove() const { return m_toMove; }
    int At(int cell) const { return m_board[cell]; }
    int Stones() const { return static_cast<int>(m_history.size()) + m_setupStones; }
    std::uint64_t Hash() const { return m_hash ^ (m_toMove == 2 ? kToMoveKey : 0); }

    // A cell worth a move: empty and within two cells of a stone in both directions.
    bool IsCandidate(int cell) const { return m_board[cell] == kEmpty && m_near[cell] > 0; }
    Threat ThreatOf(int side, int cell) const { return m_threat[side - 1][cell]; }
    Shape ShapeOf(int side, int cell, int line) const { return m_shape[side - 1][cell][line]; }
    // How many empty cells give `side` at least `threat`.
    int CountAtLeast(int side, Threat threat) const;
    // A cell where `side` would make five, near `around` (within four cells along a line) or
    // anywhere when around < 0; -1 when none.
    int FivePoint(int side, int around) const;
    // The window score seen by `side`.
    int WindowScore(int side) const { return side == 1 ? m_windowScore : -m_windowScore; }
    // Cells of the stones' bounding box widened by two, where every candidate lies.
    int MinX() const { return m_minX; }
    int MaxX() const { return m_maxX; }
    int MinY() const { return m_minY; }
    int MaxY() const { return m_maxY; }
    int LastMove() const { return m_history.empty() ? -1 : m_history.back().cell; }

  private:
    static constexpr std::uint64_t kToMoveKey = 0x9e3779b97f4a7c15ULL;

    struct Played {
        int cell;
        int minX, maxX, minY, maxY;
    };

    void Change(int cell, int colour, int sign);
    void Reshape(int cell);
    void CountThreats(int cell, int sign);
    void UpdateWindows(int cell, int colour, int sign);
    Threat Combine(int side, int cell) const;

    std::array<std::uint8_t, kCells> m_board{};
    std::array<std::array<LineKey, 4>, kCells> m_keys{};
    std::array<std::array<std::array<Shape, 4>, kCells>, 2> m_shape{};
    std::array<std::array<Threat, kCells>, 2> m_threat{};
    std::array<std::array<int, kThreatCount>, 2> m_threatCount{};
    std::array<std::uint8_t, kCells> m_near{};
    // Stones of x and of o in each row of five cells.
    std::vector<std::array<std::uint8_t, 2>> m_windows;
    std::array<std::vector<int>, kCells> m_windowsOf;
    int m_windowScore = 0;
    std::uint64_t m_hash = 0;
    int m_toMove = 1;
    int m_setupStones = 0;
    int m_minX = kSize, m_maxX = -1, m_minY = kSize, m_maxY = -1;
    std::vector<Played> m_history;
};

}  // namespace sample
