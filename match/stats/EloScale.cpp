/*
 * Converts between score per game and logistic Elo; a score of 0.75 gives about +191, and 191
 * gives about 0.75 back.
 */
#include "match/stats/EloScale.h"

#include <cmath>
#include <limits>

namespace quintor::match {

double EloOfScore(double score) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Interval ends can lie outside 0 to 1; they turn infinite here instead of reaching the
    // logarithm.
    if (score <= 0.0) {
        return -kInf;
    }
    if (score >= 1.0) {
        return kInf;
    }
    return -400.0 * std::log10(1.0 / score - 1.0) + 0.0;  // + 0.0: an even score gives +0, not -0
}

double ScoreOfElo(double elo) {
    return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0));
}

}  // namespace quintor::match
