#include "game/Forbidden.h"

#include <cstdlib>

#include "game/LineRun.h"

namespace quintor::game {

namespace {

constexpr int kFive = 5;
// How deep the check follows completing cells of threes that are themselves checked; beyond it a
// completing cell counts as allowed. Real games never come near.
constexpr int kMaxDepth = 6;

// The forbidden-move check on a board of its own, on which it places and lifts stones.
class ForbiddenSearch {
  public:
    explicit ForbiddenSearch(const Board& board) : m_board(board) {}

    Forbidden Check(CellPos move, int depth);

  private:
    CellPos At(CellPos from, LineStep step, int k) const {
        return {from.x + k * step.dx, from.y + k * step.dy};
    }
    bool EmptyAt(CellPos cell) const {
        return m_board.Inside(cell.x, cell.y) && m_board.Cell(cell.x, cell.y) == CELL_EMPTY;
    }
    // The offsets along `step` of the empty cells where black makes an exact five that holds the
    // black stone at `move`; returns how many, at most 8, written to `points`.
    int FivePoints(CellPos move, LineStep step, int* points) const;
    // The fours through `move` in this line: a straight four counts once, two fives that share
    // no four (X.XXX.X) twice.
    int FoursIn(CellPos move, LineStep step) const;
    bool StraightFourIn(CellPos move, LineStep step) const;
    // Whether the line holds a three through `move`; `verify`: only with a completing cell that
    // is itself allowed.
    bool ThreeIn(CellPos move, LineStep step, bool verify, int depth);

    Board m_board;
};

int ForbiddenSearch::FivePoints(CellPos move, LineStep step, int* points) const {
    int count = 0;
    for (const int sign : {-1, 1}) {
        // Out from the move over its black stones to the first empty cell.
        for (int k = 1; k < kFive; ++k) {
            const CellPos cell = At(move, step, sign * k);
            if (EmptyAt(cell)) {
                if (LineRun(m_board, cell, step, CELL_X) == kFive) {
                    points[count++] = sign * k;
                }
                break;
            }
            if (!m_board.Inside(cell.x, cell.y) || m_board.Cell(cell.x, cell.y) != CELL_X) {
                break;
            }
        }
    }
    return count;
}

int ForbiddenSearch::FoursIn(CellPos move, LineStep step) const {
    int points[8];
    const int count = FivePoints(move, step, points);
    // The first empty cell on each side is the only one that can join the move: at most two.
    if (count == 2 && std::abs(points[0] - points[1]) == kFive) {
        return 1;  // the two ends of one straight four
    }
    return count;
}

bool ForbiddenSearch::StraightFourIn(CellPos move, LineStep step) const {
    int points[8];
    return FivePoints(move, step, points) == 2 && std::abs(points[0] - points[1]) == kFive;
}

bool ForbiddenSearch::ThreeIn(CellPos move, LineStep step, bool verify, int depth) {
    for (int k = -3; k <= 3; ++k) {
        const CellPos cell = At(move, step, k);
        if (k == 0 || !EmptyAt(cell)) {
            continue;
        }
        m_board.SetCell(cell.x, cell.y, CELL_X);
        const bool straight = StraightFourIn(move, step);
        m_board.SetCell(cell.x, cell.y, CELL_EMPTY);
        if (straight &&
            (!verify || depth >= kMaxDepth || Check(cell, depth + 1) == Forbidden::None)) {
            return true;
        }
    }
    return false;
}

Forbidden ForbiddenSearch::Check(CellPos move, int depth) {
    m_board.SetCell(move.x, move.y, CELL_X);
    bool five = false;
    bool overline = false;
    for (const LineStep& step : kLineSteps) {
        const int run = LineRun(m_board, move, step, CELL_X);
        five = five || run == kFive;
        overline = overline || run > kFive;
    }
    Forbidden found = Forbidden::None;
    if (!five && overline) {
        found = Forbidden::Overline;
    }
    bool threeLines[4] = {};
    int fours = 0;
    int threes = 0;
    if (!five && !overline) {
        for (int i = 0; i < 4; ++i) {
            const int inLine = FoursIn(move, kLineSteps[i]);
            fours += inLine;
            threeLines[i] = inLine == 0 && ThreeIn(move, kLineSteps[i], false, depth);
            threes += threeLines[i] ? 1 : 0;
        }
        found = fours >= 2 ? Forbidden::DoubleFour : Forbidden::None;
    }
    if (found == Forbidden::None && threes >= 2) {
        // Only now, with two threes in sight, is each completing cell checked itself.
        threes = 0;
        for (int i = 0; i < 4; ++i) {
            threes += threeLines[i] && ThreeIn(move, kLineSteps[i], true, depth) ? 1 : 0;
        }
        found = threes >= 2 ? Forbidden::DoubleThree : Forbidden::None;
    }
    m_board.SetCell(move.x, move.y, CELL_EMPTY);
    return found;
}

}  // namespace

const char* ForbiddenCause(Forbidden forbidden) {
    switch (forbidden) {
        case Forbidden::None:
            return "";
        case Forbidden::DoubleThree:
            return "double three";
        case Forbidden::DoubleFour:
            return "double four";
        case Forbidden::Overline:
            return "overline";
    }
    return "";
}

Forbidden FindForbidden(const Board& board, CellPos move) {
    return ForbiddenSearch(board).Check(move, 0);
}

}  // namespace quintor::game
