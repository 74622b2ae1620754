#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "match/stats/PairStats.h"

namespace quintor::match {

// Gathers the games of a match into colour-swapped pairs: games 2k-1 and 2k form pair k. Games
// may arrive in any order (the records of several files); a game without its partner (the other
// was dropped, or the match ended between them) belongs to no pair. It keeps one byte a game: the
// outcome of each, so the pairs can be gone over again in game order.
class PairTally {
  public:
    // Adds game `game` (1-based, not added before) in which ENGINE1 scored `halfPoints`: 0 for a
    // loss, 1 for a draw, 2 for a win. True when it completed a pair.
    bool Add(int game, int halfPoints);

    const Pentanomial& Counts() const { return m_counts; }

    // Goes over the complete pairs in game order, as if the games had come in game order: calls
    // `onPair` after each with the games up to and including it and the counts so far; stops
    // when `onPair` returns false.
    void InGameOrder(const std::function<bool(int games, const Pentanomial& soFar)>& onPair) const;

  private:
    std::vector<std::uint8_t> m_outcomes;  // by game - 1: 0 not there, else 1 + half points
    Pentanomial m_counts;
};

}  // namespace quintor::match
