#pragma once

#include "match/stats/PairStats.h"

namespace quintor::match {

// Gathers the games of a match into colour-swapped pairs: games 2k-1 and 2k form pair k. Games
// arrive in game order; a game without its partner (the other was dropped, or the match ended
// between them) belongs to no pair.
class PairTally {
  public:
    // Adds game `game` (1-based, larger than every game added before) in which ENGINE1 scored
    // `halfPoints`: 0 for a loss, 1 for a draw, 2 for a win. True when it completed a pair.
    bool Add(int game, int halfPoints);

    const Pentanomial& Counts() const { return m_counts; }

  private:
    int m_oddGame = 0;  // the last odd game added and still waiting for its partner; 0: none
    int m_oddHalfPoints = 0;
    Pentanomial m_counts;
};

}  // namespace quintor::match
