/*
 * Looks for a win depth first, trying moves that make at least a four and playing the defender's
 * forced block after each on the shared Position. FindWin resets the per-call state and starts
 * Search, which takes its moves from FourMoves or, when the defender threatens five, from the one
 * blocking cell. Each Play is matched by an Undo before Search returns. The winning line is
 * gathered as the recursion unwinds, while the refuted keys are kept from one call to the next.
 */
#include "engines/sample/ThreatSearch.h"

#include <algorithm>
#include <cstdlib>

namespace sample {

namespace {

// Has to be a power of two, because the slot index is taken by masking with size - 1.
constexpr std::size_t kRefutedSize = 1 << 16;
constexpr std::uint64_t kDepthKey = 0x2545f4914f6cdd1dULL;

// Counts diagonal steps as one: cells 3 columns and 1 row apart are at distance 3. A negative cell
// gives 0, so without a last move the sort falls back on scan order.
int Distance(int a, int b) {
    if (a < 0 || b < 0) {
        return 0;
    }
    return std::max(std::abs(CellX(a) - CellX(b)), std::abs(CellY(a) - CellY(b)));
}

}  // namespace

ThreatSearch::ThreatSearch(Position& position) : m_position(position), m_refuted(kRefutedSize, 0) {}

bool ThreatSearch::FindWin(int maxFours, long long nodeLimit) {
    m_nodes = 0;
    m_nodeLimit = nodeLimit;
    m_line.clear();
    m_firstMove = -1;
    if (!Search(maxFours)) {
        m_line.clear();
        return false;
    }
    // Search pushes the deepest move first, so the line is turned round to start at the root.
    std::reverse(m_line.begin(), m_line.end());
    m_firstMove = m_line.front();
    return true;
}

bool ThreatSearch::Search(int foursLeft) {
    ++m_nodes;
    Position& p = m_position;
    const int attacker = p.ToMove(), defender = 3 - attacker;
    if (const int five = p.FivePoint(attacker, -1); five >= 0) {
        m_line.push_back(five);
        return true;
    }
    std::vector<int> moves;
    const int block = p.FivePoint(defender, p.LastMove());
    if (block >= 0) {
        // The defender threatens five: only blocking it can go on, and only if it is a four.
        if (p.CountAtLeast(defender, kFive) >= 2 || p.ThreatOf(attacker, block) < kFour) {
            return false;
        }
        moves.push_back(block);
    } else {
        FourMoves(attacker, moves);
        // The moves are sorted strongest first, so testing the front one is enough.
        if (!moves.empty() && p.ThreatOf(attacker, moves.front()) >= kFlexFour) {
            m_line.push_back(moves.front());
            return true;
        }
    }
    if (foursLeft <= 0 || moves.empty() || m_nodes >= m_nodeLimit) {
        return false;
    }
    // Mixes in the remaining depth, since failing with 2 fours left does not rule out a win with
    // 3.
    const std::uint64_t key = p.Hash() ^ (kDepthKey * static_cast<std::uint64_t>(foursLeft));
    if (Refuted(key)) {
        return false;
    }
    for (const int move : moves) {
        p.Play(move);
        // One reply cannot block two five points, so the win needs no further search.
        bool win = p.CountAtLeast(attacker, kFive) >= 2;
        if (!win) {
            p.Play(p.FivePoint(attacker, move));
            win = Search(foursLeft - 1);
            p.Undo();
        }
        p.Undo();
        if (win) {
            m_line.push_back(move);
            return true;
        }
    }
    Remember(key);
    return false;
}

// The cells where `side` makes at least a four, strongest first, then nearest the last move.
void ThreatSearch::FourMoves(int side, std::vector<int>& moves) const {
    const Position& p = m_position;
    for (int y = std::max(0, p.MinY() - 2); y <= std::min(kSize - 1, p.MaxY() + 2); ++y) {
        for (int x = std::max(0, p.MinX() - 2); x <= std::min(kSize - 1, p.MaxX() + 2); ++x) {
            const int cell = CellIndex(x, y);
            if (p.IsCandidate(cell) && p.ThreatOf(side, cell) >= kFour) {
                moves.push_back(cell);
            }
        }
    }
    const int last = p.LastMove();
    std::stable_sort(moves.begin(), moves.end(), [&](int a, int b) {
        if (p.ThreatOf(side, a) != p.ThreatOf(side, b)) {
            return p.ThreatOf(side, a) > p.ThreatOf(side, b);
        }
        return Distance(a, last) < Distance(b, last);
    });
}

bool ThreatSearch::Refuted(std::uint64_t key) const {
    // The low 16 bits pick the slot; comparing the whole key keeps positions that share it apart.
    return m_refuted[key & (kRefutedSize - 1)] == key;
}

void ThreatSearch::Remember(std::uint64_t key) {
    m_refuted[key & (kRefutedSize - 1)] = key;
}

}  // namespace sample
