/*
 * Solves every line key for both colours up front, so that a later lookup is one array read. A key
 * is classified by trying one more own stone in each empty slot, classifying the result and
 * stepping the best outcome down a level. The recursion ends because each step fills one of at
 * most eight empty slots, and m_known keeps any key from being worked out twice.
 */
#include "engines/sample/LineShapes.h"

namespace sample {

namespace {

int At(LineKey key, int slot) {
    return (key >> (2 * slot)) & 3;
}

// The slot must be empty: OR-ing colour 2 over a 1 would give 3, which means off the board.
LineKey With(LineKey key, int slot, int colour) {
    return static_cast<LineKey>(key | (colour << (2 * slot)));
}

// Own stones in a row through the centre, the centre counted.
int RunThroughCentre(LineKey key, int colour) {
    int run = 1;
    for (int offset = -1; offset >= -4 && At(key, SlotOf(offset)) == colour; --offset) {
        ++run;
    }
    for (int offset = 1; offset <= 4 && At(key, SlotOf(offset)) == colour; ++offset) {
        ++run;
    }
    return run;
}

// The shape one level below: what a line that becomes `shape` with one more stone is.
Shape OneBelow(Shape shape) {
    // A lone stone on an open line is three stones short of kF4, so three steps down make it kF1.
    switch (shape) {
        case kF4:
            return kF3;
        case kB4:
            return kB3;
        case kF3:
            return kF2;
        case kB3:
            return kB2;
        case kF2:
            return kF1;
        case kB2:
            return kB1;
        default:
            return kNone;
    }
}

}  // namespace

LineShapes::LineShapes() {
    for (int colour = 1; colour <= 2; ++colour) {
        // The counter is an int because a LineKey would wrap at 65535 and never reach kLineKeys.
        for (int key = 0; key < kLineKeys; ++key) {
            Classify(static_cast<LineKey>(key), colour);
        }
    }
}

Shape LineShapes::Classify(LineKey key, int colour) {
    Shape& shape = m_shapes[colour - 1][key];
    if (m_known[colour - 1][key]) {
        return shape;
    }
    // Can be set before the shape is known, since the recursion only visits keys with more stones
    // and never returns to this one.
    m_known[colour - 1][key] = true;
    if (RunThroughCentre(key, colour) >= 5) {
        return shape = kF5;
    }
    int fivePoints = 0;
    Shape best = kNone;
    for (int slot = 0; slot < 8; ++slot) {
        if (At(key, slot) != 0) {
            continue;
        }
        const LineKey next = With(key, slot, colour);
        if (RunThroughCentre(next, colour) >= 5) {
            ++fivePoints;
            continue;
        }
        const Shape below = OneBelow(Classify(next, colour));
        best = below > best ? below : best;
    }
    // With own stones at -3 to -1 and both -4 and 1 empty, two slots complete a five: kF4. If -4
    // is blocked, only one does: kB4.
    if (fivePoints > 0) {
        return shape = fivePoints >= 2 ? kF4 : kB4;
    }
    return shape = best;
}

const LineShapes& Shapes() {
    static const LineShapes shapes;
    return shapes;
}

}  // namespace sample
