/*
 * Computes match figures from pairs of games instead of single games. The constructor reduces the
 * five counts to a mean and a variance, and the interval, Elo and LOS methods work from those two
 * and the number of pairs. The ratios go back to the raw counts.
 */
#include "match/stats/PairStats.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "match/stats/EloStats.h"

namespace quintor::match {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Points per game of ENGINE1 in a pair of each class.
constexpr double PairScore(int index) {
    // The index counts half points over two games, so a quarter of it is points per game: 3 (a win
    // and a draw) gives 0.75.
    return index / 4.0;
}

}  // namespace

PairStats::PairStats(const Pentanomial& pairs) : m_counts(pairs), m_pairs(pairs.Pairs()) {
    // Without pairs the defaults stay, score 0.5 and variance 0, and nothing is divided by zero.
    if (m_pairs == 0) {
        return;
    }
    double score = 0.0;
    for (int i = 0; i < 5; ++i) {
        score += m_counts.counts[i] * PairScore(i);
    }
    m_score = score / m_pairs;
    double variance = 0.0;
    // Needs the finished mean, hence a second pass. One pair in class 2 and one in class 3 give a
    // mean of 0.625 and a variance of 0.015625.
    for (int i = 0; i < 5; ++i) {
        variance += m_counts.counts[i] * (PairScore(i) - m_score) * (PairScore(i) - m_score);
    }
    m_variance = variance / m_pairs;
}

double PairStats::ScoreDeviation() const {
    return std::sqrt(m_variance / m_pairs);
}

std::optional<double> PairStats::Elo() const {
    if (m_pairs == 0) {
        return std::nullopt;
    }
    return EloOfScore(m_score);
}

std::optional<double> PairStats::Bound(double side) const {
    // The exact comparison works because class scores are multiples of 1/4: when all pairs fall in
    // one class, the mean equals that class score and each difference is exactly 0.
    if (m_pairs == 0 || m_variance == 0.0) {
        return std::nullopt;
    }
    return EloOfScore(m_score + side * kZ95 * ScoreDeviation());
}

std::optional<double> PairStats::EloMargin() const {
    return EloStats::Margin(EloLow(), EloHigh());
}

double PairStats::NormalizedEloOfScore(double score, double variance) {
    // Divides by the variance, so callers must rule out 0 first. A score of 0.625 with variance
    // 0.015625 gives about 246.
    return (score - 0.5) / std::sqrt(2.0 * variance) * (800.0 / std::numbers::ln10) + 0.0;
}

std::optional<double> PairStats::NormalizedElo() const {
    if (m_pairs == 0 || m_variance == 0.0) {
        return std::nullopt;
    }
    return NormalizedEloOfScore(m_score, m_variance);
}

std::optional<double> PairStats::NormalizedEloMargin() const {
    if (m_pairs == 0 || m_variance == 0.0) {
        return std::nullopt;
    }
    const double step = kZ95 * ScoreDeviation();
    // The score and the variance cancel, leaving kZ95 / sqrt(2 N) * 800 / ln 10: about 340 for 2
    // pairs, whatever their results.
    return (NormalizedEloOfScore(m_score + step, m_variance) -
            NormalizedEloOfScore(m_score - step, m_variance)) /
           2.0;
}

std::optional<double> PairStats::Los() const {
    if (m_pairs == 0 || m_variance == 0.0) {
        return std::nullopt;
    }
    return (1.0 - std::erf(-(m_score - 0.5) / (std::sqrt(2.0) * ScoreDeviation()))) / 2.0;
}

std::optional<double> PairStats::DrawRatio() const {
    if (m_pairs == 0) {
        return std::nullopt;
    }
    return static_cast<double>(m_counts.counts[2]) / m_pairs;
}

std::optional<double> PairStats::PairsRatio() const {
    const int won = m_counts.counts[3] + m_counts.counts[4];
    const int lost = m_counts.counts[0] + m_counts.counts[1];
    if (lost == 0) {
        // Even pairs count on neither side, so a match of even pairs only has no ratio.
        return won == 0 ? std::nullopt : std::optional<double>(kInf);
    }
    return static_cast<double>(won) / lost;
}

}  // namespace quintor::match
