#include <gtest/gtest.h>

#include <string>

#include "engines/sample/LineShapes.h"

namespace {

using sample::LineKey;
using sample::Shape;

// A line of nine cells drawn as text, its centre (index 4) where the stone goes: 'x', 'o', '.',
// and '#' for off the board.
LineKey KeyOf(const std::string& line) {
    LineKey key = 0;
    for (int i = 0; i < 9; ++i) {
        if (i == 4) {
            continue;
        }
        const int code = line[i] == 'x' ? 1 : line[i] == 'o' ? 2 : line[i] == '#' ? 3 : 0;
        key = static_cast<LineKey>(key | (code << (2 * sample::SlotOf(i - 4))));
    }
    return key;
}

struct ShapeCase {
    const char* line;  // x plays the centre
    Shape shape;
};

// Each shape at its boundary: a five and an overline, open and closed fours (also broken ones),
// open threes against threes closed by a stone or by the edge, twos, and dead lines.
TEST(LineShapesTest, ShapeTable) {
    const ShapeCase cases[] = {
        {"..xx.xx..", sample::kF5},   // five
        {"xxxx.xxxx", sample::kF5},   // nine in a row still wins
        {"...x.xx..", sample::kF4},   // open four
        {"..ox.xx..", sample::kB4},   // four closed by a stone
        {"#xxx.....", sample::kB4},   // four closed by the edge
        {"..x..xx.o", sample::kB4},   // broken four
        {"...x.x.x.", sample::kB4},   // broken four, the gap elsewhere
        {"...x.x...", sample::kF3},   // open three
        {"#o..xxx.o", sample::kF3},   // open three with one more cell on one side only
        {"...o.xx..", sample::kB3},   // three closed by a stone
        {"...#.xx..", sample::kB3},   // three closed by the edge
        {"...o.xx.o", sample::kNone}, // no room for five
        {"....x.x..", sample::kF2},   // broken two
        {"...x.....", sample::kF2},   // two
        {"...o.x...", sample::kB2},   // two closed
        {".........", sample::kF1},   // a lone stone
        {"....xo...", sample::kB1},   // a lone stone closed
        {"oo..x.o..", sample::kNone}, // no room for five
    };
    const sample::LineShapes& shapes = sample::Shapes();
    for (const ShapeCase& c : cases) {
        EXPECT_EQ(shapes.Of(KeyOf(c.line), 1), c.shape) << c.line;
        // The same line with the colours swapped is the same shape for o.
        std::string swapped = c.line;
        for (char& ch : swapped) {
            ch = ch == 'x' ? 'o' : ch == 'o' ? 'x' : ch;
        }
        EXPECT_EQ(shapes.Of(KeyOf(swapped), 2), c.shape) << swapped;
    }
}

}  // namespace
