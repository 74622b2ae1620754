#include "match/stats/PairTally.h"

namespace quintor::match {

bool PairTally::Add(int game, int halfPoints) {
    if (game % 2 == 1) {
        m_oddGame = game;
        m_oddHalfPoints = halfPoints;
        return false;
    }
    if (m_oddGame != game - 1) {
        return false;
    }
    m_oddGame = 0;
    ++m_counts.counts[m_oddHalfPoints + halfPoints];
    return true;
}

}  // namespace quintor::match
