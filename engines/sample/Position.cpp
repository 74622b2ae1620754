/*
 * Keeps a board together with everything derived from it, updated stone by stone instead of
 * recomputed. A change to a cell alters the line keys of its neighbours; Reshape turns keys into
 * shapes and a threat per side, and CountThreats keeps the totals by threat. Those totals cover
 * empty cells only, so a cell's old threat has to be taken out before it is reshaped or filled,
 * and the new one added afterwards. Play and Undo work as a stack, while Put lays down stones that
 * Undo does not take back.
 */
#include "engines/sample/Position.h"

#include <algorithm>

namespace sample {

namespace {

constexpr int kNeed = 5;
constexpr int kReach = 2;  // candidates lie within this many cells of a stone
// A row of five cells holding n stones of one side only (n = 0..5).
constexpr std::array<int, 6> kWindowValue = {0, 2, 14, 90, 400, 400};

// Zobrist keys from a fixed seed: the same on every machine and every run.
struct Zobrist {
    std::array<std::array<std::uint64_t, kCells>, 2> keys{};
    Zobrist() {
        std::uint64_t state = 0x5eed5eed12345678ULL;
        for (auto& side : keys) {
            for (auto& key : side) {
                state += 0x9e3779b97f4a7c15ULL;  // splitmix64
                std::uint64_t z = state;
                z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
                z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
                key = z ^ (z >> 31);
            }
        }
    }
};

const Zobrist& ZobristKeys() {
    static const Zobrist keys;
    return keys;
}

// Positive favours x, negative o: {3, 0} gives 90, {0, 2} gives -14, and {2, 1} gives 0 because
// neither side can fill that row any more.
int WindowValue(const std::array<std::uint8_t, 2>& stones) {
    if (stones[0] > 0 && stones[1] > 0) {
        return 0;
    }
    return kWindowValue[stones[0]] - kWindowValue[stones[1]];
}

bool OnBoard(int x, int y, int size) {
    return x >= 0 && x < size && y >= 0 && y < size;
}

}  // namespace

Position::Position(int size) {
    Shapes();  // build the table before the first move, not inside the search
    // Everything starts as wall and only the size by size square is opened, so cells beyond a
    // smaller board block lines just as the edge does.
    m_board.fill(kWall);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            m_board[CellIndex(x, y)] = kEmpty;
        }
    }
    for (int cell = 0; cell < kCells; ++cell) {
        for (int line = 0; line < 4; ++line) {
            LineKey key = 0;
            for (int offset = -4; offset <= 4; ++offset) {
                const int other = cell + offset * kLineSteps[line];
                // This loop also visits cells outside the playing square, whose neighbours may
                // fall outside the array, hence the range test. Walls are the only thing to enter
                // in the keys, as no stone is down yet.
                if (offset != 0 && other >= 0 && other < kCells && m_board[other] == kWall) {
                    key = static_cast<LineKey>(key | (kWall << (2 * SlotOf(offset))));
                }
            }
            m_keys[cell][line] = key;
        }
    }
    constexpr int kDx[4] = {1, 0, 1, 1};
    constexpr int kDy[4] = {0, 1, 1, -1};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            for (int line = 0; line < 4; ++line) {
                const int endX = x + (kNeed - 1) * kDx[line];
                const int endY = y + (kNeed - 1) * kDy[line];
                // The start is on the board and the row is straight, so testing the far end is
                // enough. At size 20 a horizontal row may start at x = 15 (ends at 19) but not at
                // 16.
                if (!OnBoard(endX, endY, size)) {
                    continue;
                }
                for (int i = 0; i < kNeed; ++i) {
                    const int cell = CellIndex(x + i * kDx[line], y + i * kDy[line]);
                    // The window is appended only after this loop, so the current size is the
                    // index it will get.
                    m_windowsOf[cell].push_back(static_cast<int>(m_windows.size()));
                }
                m_windows.push_back({0, 0});
            }
        }
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int cell = CellIndex(x, y);
            Reshape(cell);
            CountThreats(cell, +1);
        }
    }
}

void Position::Put(int cell, int colour) {
    Change(cell, colour, +1);
    ++m_setupStones;
}

void Position::Play(int cell) {
    // The bounds are saved before Change widens them, because removing a stone does not tell how
    // far they should shrink.
    m_history.push_back({cell, m_minX, m_maxX, m_minY, m_maxY});
    Change(cell, m_toMove, +1);
    m_toMove = 3 - m_toMove;
}

// Needs at least one Play not yet undone. The turn goes back first, so that m_toMove is the colour
// of the stone being removed.
void Position::Undo() {
    const Played last = m_history.back();
    m_history.pop_back();
    m_toMove = 3 - m_toMove;
    Change(last.cell, m_toMove, -1);
    m_minX = last.minX;
    m_maxX = last.maxX;
    m_minY = last.minY;
    m_maxY = last.maxY;
}

// Puts (sign +1) or removes (sign -1) a stone of `colour` and brings every derived count up to
// date.
void Position::Change(int cell, int colour, int sign) {
    if (sign > 0) {
        // A filled cell is no longer a place to play, so its threats leave the totals.
        CountThreats(cell, -1);
        m_board[cell] = static_cast<std::uint8_t>(colour);
        const int x = CellX(cell), y = CellY(cell);
        m_minX = std::min(m_minX, x);
        m_maxX = std::max(m_maxX, x);
        m_minY = std::min(m_minY, y);
        m_maxY = std::max(m_maxY, y);
    } else {
        m_board[cell] = kEmpty;
    }
    // XOR is its own inverse, so the same line adds the stone's key and takes it out again.
    m_hash ^= ZobristKeys().keys[colour - 1][cell];
    UpdateWindows(cell, colour, sign);
    for (int dy = -kReach; dy <= kReach; ++dy) {
        for (int dx = -kReach; dx <= kReach; ++dx) {
            // Counts the stones within kReach of each cell. A removal adds 255, which takes one
            // off as an eight-bit count wraps: 3 + 255 is 258, stored as 2.
            m_near[cell + dy * kStride + dx] += static_cast<std::uint8_t>(sign);
        }
    }
    for (int line = 0; line < 4; ++line) {
        const int step = kLineSteps[line];
        for (int offset = -4; offset <= 4; ++offset) {
            // There is no range test here, so four steps in any direction from a playable cell
            // must stay inside m_board. For a neighbour at offset 2 the stone sits at -2, slot 2,
            // so an o toggles its key with 2 << 4 = 32.
            const int other = cell + offset * step;
            if (offset == 0 || m_board[other] == kWall) {
                continue;
            }
            // The stone sits `-offset` cells from `other` along the line.
            m_keys[other][line] ^= static_cast<LineKey>(colour << (2 * SlotOf(-offset)));
            // Occupied cells get their key updated but not their shapes or threats, which stay
            // stale until the stone is removed.
            if (m_board[other] == kEmpty) {
                CountThreats(other, -1);
                Reshape(other);
                CountThreats(other, +1);
            }
        }
    }
    if (sign < 0) {
        // The key followed every change while the stone lay here, so it is current and only the
        // shapes and threat need refreshing.
        Reshape(cell);
        CountThreats(cell, +1);
    }
}

// Overwrites the threats that CountThreats reads, so an empty cell already in the totals must be
// taken out first and put back after.
void Position::Reshape(int cell) {
    const LineShapes& shapes = Shapes();
    for (int side = 1; side <= 2; ++side) {
        for (int line = 0; line < 4; ++line) {
            m_shape[side - 1][cell][line] = shapes.Of(m_keys[cell][line], side);
        }
        m_threat[side - 1][cell] = Combine(side, cell);
    }
}

void Position::CountThreats(int cell, int sign) {
    for (int side = 1; side <= 2; ++side) {
        m_threatCount[side - 1][m_threat[side - 1][cell]] += sign;
    }
}

void Position::UpdateWindows(int cell, int colour, int sign) {
    for (const int w : m_windowsOf[cell]) {
        auto& stones = m_windows[w];
        // Swaps the row's old value for its new one: a third x in an otherwise empty row moves the
        // score by 90 - 14 = 76.
        m_windowScore -= WindowValue(stones);
        stones[colour - 1] = static_cast<std::uint8_t>(stones[colour - 1] + sign);
        m_windowScore += WindowValue(stones);
    }
}

Threat Position::Combine(int side, int cell) const {
    int fours = 0, threes = 0;
    for (const Shape shape : m_shape[side - 1][cell]) {
        if (shape == kF5) {
            return kFive;
        }
        // An open four counts as two fours because it leaves two cells that complete a five, so it
        // reaches kFlexFour alone, just as two kB4 on different lines do. Of the threes only kF3
        // counts; kB3 adds nothing.
        if (shape == kF4) {
            fours += 2;
        } else if (shape == kB4) {
            ++fours;
        } else if (shape == kF3) {
            ++threes;
        }
    }
    if (fours >= 2) {
        return kFlexFour;
    }
    if (fours == 1) {
        return threes > 0 ? kFourThree : kFour;
    }
    return threes >= 2 ? kDoubleThree : threes == 1 ? kThree : kQuiet;
}

int Position::CountAtLeast(int side, Threat threat) const {
    int count = 0;
    // Relies on the Threat values rising with strength up to kThreatCount.
    for (int t = threat; t < kThreatCount; ++t) {
        count += m_threatCount[side - 1][t];
    }
    return count;
}

int Position::FivePoint(int side, int around) const {
    // The total answers the common case without a scan.
    if (m_threatCount[side - 1][kFive] == 0) {
        return -1;
    }
    // A cell passed as `around` has its own four lines searched first; a five point elsewhere is
    // still found by the full scan below.
    if (around >= 0) {
        for (const int step : kLineSteps) {
            for (int offset = -4; offset <= 4; ++offset) {
                const int cell = around + offset * step;
                // The test for an empty cell matters: a five point that has been filled keeps its
                // old kFive in m_threat.
                if (m_board[cell] == kEmpty && m_threat[side - 1][cell] == kFive) {
                    return cell;
                }
            }
        }
    }
    for (int cell = 0; cell < kCells; ++cell) {
        if (m_board[cell] == kEmpty && m_threat[side - 1][cell] == kFive) {
            return cell;
        }
    }
    return -1;
}

}  // namespace sample
