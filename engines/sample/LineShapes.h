#pragma once

#include <array>
#include <cstdint>

namespace sample {

// What one more stone of a side makes along one line through its cell, weakest first. A five is
// five or more in a row. A four (B4) has one empty cell that completes a five, an open four (F4)
// two; a three becomes a four with one more stone (F3: an open four, B3: only a four), a two
// becomes a three (F2: an open three), a one a two.
enum Shape : std::uint8_t { kNone, kB1, kF1, kB2, kF2, kB3, kF3, kB4, kF4, kF5, kShapeCount };

// A cell's eight neighbours along a line, two bits each (0 empty, 1 x, 2 o, 3 off the board),
// slot 0 four cells before it up to slot 7 four cells after it.
using LineKey = std::uint16_t;
constexpr int kLineKeys = 1 << 16;

// The slot of the neighbour `offset` cells away (-4..-1, 1..4) in a line key.
constexpr int SlotOf(int offset) {
    return offset < 0 ? offset + 4 : offset + 3;
}

// The shape of every line key for both colours, computed once: a line of nine cells is small
// enough to classify by trying every further stone.
class LineShapes {
  public:
    LineShapes();

    // The shape a stone of `colour` (1 x, 2 o) at the centre of `key` makes.
    Shape Of(LineKey key, int colour) const { return m_shapes[colour - 1][key]; }

  private:
    Shape Classify(LineKey key, int colour);

    std::array<std::array<Shape, kLineKeys>, 2> m_shapes{};
    std::array<std::array<bool, kLineKeys>, 2> m_known{};
};

// The one table, built on first use.
const LineShapes& Shapes();

}  // namespace sample
