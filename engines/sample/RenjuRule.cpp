/*
 * Decides whether a black stone on an empty cell is forbidden by placing it on the object's own
 * board, reading the four lines through it and restoring the cell. Fives and overlines come from
 * run lengths, and fours from the empty cells that would complete an exact five. Threes need a
 * second trial stone, and that stone's cell goes through the same test again, so the check
 * recurses up to a depth limit.
 */
#include "engines/sample/RenjuRule.h"

#include <cstdlib>

namespace sample {

namespace {

constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
// Deeper than any real game needs; past it a three's completing cell is taken as allowed.
constexpr int kDepthLimit = 5;

}  // namespace

bool RenjuRule::Black(int x, int y) const {
    return x >= 0 && y >= 0 && x < m_size && y < m_size && m_board[y][x] == m_black;
}

bool RenjuRule::Empty(int x, int y) const {
    return x >= 0 && y >= 0 && x < m_size && y < m_size && m_board[y][x] != 'x' &&
           m_board[y][x] != 'o';
}

// Counts (x, y) as black without reading it, so an empty cell can be tested without placing a
// stone.
int RenjuRule::Run(int x, int y, int dx, int dy) const {
    int n = 1;
    for (int i = 1; Black(x + i * dx, y + i * dy); ++i) {
        ++n;
    }
    for (int i = 1; Black(x - i * dx, y - i * dy); ++i) {
        ++n;
    }
    return n;
}

int RenjuRule::FiveEnds(int x, int y, int dx, int dy, int ends[2]) const {
    int found = 0;
    for (int sign = -1; sign <= 1; sign += 2) {
        int k = 1;
        while (Black(x + sign * k * dx, y + sign * k * dy)) {
            ++k;
        }
        const int ex = x + sign * k * dx;
        const int ey = y + sign * k * dy;
        // An end that would make six or more is no four, hence the exact comparison.
        if (k <= 4 && Empty(ex, ey) && Run(ex, ey, dx, dy) == 5) {
            ends[found++] = sign * k;
        }
    }
    return found;
}

bool RenjuRule::OpenFour(int x, int y, int dx, int dy) const {
    int ends[2];
    // Ends at -2 and 3 enclose four solid stones; in B.BBB.B they lie only four apart, which is
    // two separate fours.
    return FiveEnds(x, y, dx, dy, ends) == 2 && std::abs(ends[0] - ends[1]) == 5;
}

bool RenjuRule::Three(int x, int y, int dx, int dy, bool verify, int depth) {
    // An open four through (x, y) has its other stones at most three cells away.
    for (int k = -3; k <= 3; ++k) {
        const int cx = x + k * dx;
        const int cy = y + k * dy;
        if (k == 0 || !Empty(cx, cy)) {
            continue;
        }
        const char before = m_board[cy][cx];
        m_board[cy][cx] = m_black;
        const bool open = OpenFour(x, y, dx, dy);
        m_board[cy][cx] = before;
        if (open && (!verify || depth >= kDepthLimit || !ForbiddenAt(cx, cy, depth + 1))) {
            return true;
        }
    }
    return false;
}

bool RenjuRule::ForbiddenAt(int x, int y, int depth) {
    const char before = m_board[y][x];
    m_board[y][x] = m_black;
    bool five = false;
    bool overline = false;
    int fours = 0;
    for (const auto& d : kDirections) {
        const int run = Run(x, y, d[0], d[1]);
        five = five || run == 5;
        overline = overline || run > 5;
        int ends[2];
        const int n = FiveEnds(x, y, d[0], d[1], ends);
        // An open four has two ends but counts once.
        fours += n == 2 && std::abs(ends[0] - ends[1]) == 5 ? 1 : n;
    }
    // An exact five overrides an overline or double four in other lines.
    bool forbidden = !five && (overline || fours >= 2);
    if (!five && !forbidden) {
        // Two lines that look like threes first; only then is each completing cell checked.
        bool looks[4] = {};
        int threes = 0;
        for (int i = 0; i < 4; ++i) {
            int ends[2];
            const int dx = kDirections[i][0];
            const int dy = kDirections[i][1];
            looks[i] = FiveEnds(x, y, dx, dy, ends) == 0 && Three(x, y, dx, dy, false, depth);
            threes += looks[i] ? 1 : 0;
        }
        // Checking can only remove threes, so fewer than two here already settles it without
        // recursion.
        if (threes >= 2) {
            threes = 0;
            for (int i = 0; i < 4; ++i) {
                threes += looks[i] && Three(x, y, kDirections[i][0], kDirections[i][1], true, depth)
                              ? 1
                              : 0;
            }
        }
        forbidden = threes >= 2;
    }
    m_board[y][x] = before;
    return forbidden;
}

bool RenjuRule::Forbidden(int x, int y) {
    return ForbiddenAt(x, y, 0);
}

}  // namespace sample
