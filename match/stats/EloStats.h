#pragma once

#include <optional>

#include "match/stats/EloScale.h"

namespace quintor::match {

// Elo difference and likelihood of superiority of a player from its wins, losses and draws,
// computed as engine-match tools do (the 95 % interval from the standard deviation of the
// per-game score, normal approximation).
class EloStats {
  public:
    EloStats(int wins, int losses, int draws);

    int Games() const { return m_wins + m_losses + m_draws; }
    // (wins + draws / 2) / games; 0.5 when no game was played.
    double Score() const;

    // The Elo difference, -400 log10(1 / score - 1). +inf at a score of 1 and -inf at 0
    // (no finite estimate). Nothing when no game was played.
    std::optional<double> Elo() const;

    // The Elo values at the ends of the 95 % interval of the score, each possibly infinite.
    // Nothing when no game was played.
    std::optional<double> EloLow() const { return Bound(-kZ95); }
    std::optional<double> EloHigh() const { return Bound(kZ95); }
    // Half the width of the interval, as "+/-" after the Elo; +inf when an end is infinite.
    std::optional<double> EloMargin() const;

    // 0.5 (1 + erf((wins - losses) / sqrt(2 (wins + losses)))): the probability that the player
    // is the stronger one. Nothing when no game was decisive.
    std::optional<double> Los() const;

    // Half the width of the interval from `low` to `high`: +inf when an end is infinite, nothing
    // when an end is missing.
    static std::optional<double> Margin(std::optional<double> low, std::optional<double> high);

  private:
    double ScoreDeviation() const;
    std::optional<double> Bound(double z)
        const;  // Elo of the score moved by z deviations  // standard deviation of the mean score

    int m_wins;
    int m_losses;
    int m_draws;
};

}  // namespace quintor::match
