#pragma once

#include <cstdint>
#include <vector>

#include "engines/sample/Position.h"

namespace sample {

// Victory by continuous fours (VCF): the side to move makes a four with every move, so the
// opponent's reply is forced each time (block the five, or lose), until a five, an open four, or
// two fours at once. The opponent's forced blocks are played as they fall, and a block that
// makes a four of the opponent's must be answered by a move that blocks it and is a four again.
// The search is exact within its limits: a win it reports is a real win.
class ThreatSearch {
  public:
    explicit ThreatSearch(Position& position);

    // Whether the side to move wins by continuous fours within `maxFours` of its own moves and
    // about `nodeLimit` nodes. On true, FirstMove() is the move that starts the win.
    bool FindWin(int maxFours, long long nodeLimit);
    int FirstMove() const { return m_firstMove; }
    // The attacker's moves of the last win found, in order (the defender's replies between them
    // are forced).
    const std::vector<int>& Line() const { return m_line; }
    long long Nodes() const { return m_nodes; }

  private:
    bool Search(int foursLeft);
    void FourMoves(int side, std::vector<int>& moves) const;
    bool Refuted(std::uint64_t key) const;
    void Remember(std::uint64_t key);

    Position& m_position;
    long long m_nodes = 0;
    long long m_nodeLimit = 0;
    int m_firstMove = -1;
    std::vector<int> m_line;
    // Positions (and depths) already searched without a win, a small set indexed by hash.
    std::vector<std::uint64_t> m_refuted;
};

}  // namespace sample
