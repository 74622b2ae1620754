/*
 * Pairs up games by number as they arrive. Add counts a pair when its second game comes in,
 * whichever that is, while InGameOrder rebuilds the counts from the stored outcomes.
 */
#include "match/stats/PairTally.h"

namespace quintor::match {

bool PairTally::Add(int game, int halfPoints) {
    if (static_cast<int>(m_outcomes.size()) < game) {
        m_outcomes.resize(game);
    }
    m_outcomes[game - 1] = static_cast<std::uint8_t>(1 + halfPoints);
    const int partner = game % 2 == 1 ? game + 1 : game - 1;
    // The partner may lie beyond the end of the vector, so the size is tested before the entry is
    // read.
    if (partner > static_cast<int>(m_outcomes.size()) || m_outcomes[partner - 1] == 0) {
        return false;
    }
    // The stored outcome is one too high: a win (2) with a stored draw (2) gives class 3.
    ++m_counts.counts[halfPoints + m_outcomes[partner - 1] - 1];
    return true;
}

void PairTally::InGameOrder(
    const std::function<bool(int games, const Pentanomial& soFar)>& onPair) const {
    Pentanomial soFar;
    int games = 0;
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        if (m_outcomes[i] == 0) {
            continue;
        }
        // Games without a partner count here too, though they add nothing to the pair counts.
        ++games;
        // An odd index is an even game number, the second game of its pair.
        if (i % 2 == 1 && m_outcomes[i - 1] != 0) {
            ++soFar.counts[m_outcomes[i - 1] + m_outcomes[i] - 2];
            if (!onPair(games, soFar)) {
                return;
            }
        }
    }
}

}  // namespace quintor::match
