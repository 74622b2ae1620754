/*
 * Derives Elo, its interval and the likelihood of superiority from three game counts. The interval
 * is built on the score scale and each end is then converted to Elo, so it is in general not
 * symmetric around the Elo value.
 */
#include "match/stats/EloStats.h"

#include <cmath>
#include <limits>

namespace quintor::match {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

EloStats::EloStats(int wins, int losses, int draws)
    : m_wins(wins), m_losses(losses), m_draws(draws) {}

double EloStats::Score() const {
    if (Games() == 0) {
        return 0.5;
    }
    return (m_wins + m_draws / 2.0) / Games();
}

std::optional<double> EloStats::Elo() const {
    if (Games() == 0) {
        return std::nullopt;
    }
    return EloOfScore(Score());
}

double EloStats::ScoreDeviation() const {
    // Divides by the number of games, so the caller must rule out zero first, as Bound does.
    const double n = Games();
    const double mu = Score();
    const double variance = m_wins / n * (1.0 - mu) * (1.0 - mu) +
                            m_draws / n * (0.5 - mu) * (0.5 - mu) +
                            m_losses / n * (0.0 - mu) * (0.0 - mu);
    return std::sqrt(variance) / std::sqrt(n);
}

std::optional<double> EloStats::Bound(double z) const {
    if (Games() == 0) {
        return std::nullopt;
    }
    // With 3 wins and 1 loss the score is 0.75 and the deviation about 0.217, so the upper end is
    // 1.17 and becomes +inf.
    return EloOfScore(Score() + z * ScoreDeviation());
}

std::optional<double> EloStats::EloMargin() const {
    return Margin(EloLow(), EloHigh());
}

std::optional<double> EloStats::Margin(std::optional<double> low, std::optional<double> high) {
    if (!low || !high) {
        return std::nullopt;
    }
    // After wins only, both ends are +inf, and subtracting them would give NaN.
    if (std::isinf(*low) || std::isinf(*high)) {
        return kInf;
    }
    return (*high - *low) / 2.0;
}

std::optional<double> EloStats::Los() const {
    if (m_wins + m_losses == 0) {
        return std::nullopt;
    }
    // Draws cancel out here: only decisive games enter.
    return 0.5 * (1.0 + std::erf((m_wins - m_losses) / std::sqrt(2.0 * (m_wins + m_losses))));
}

}  // namespace quintor::match
