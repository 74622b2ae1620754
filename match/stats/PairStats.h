#pragma once

#include <array>
#include <optional>

namespace quintor::match {

// Statistics of a match over colour-swapped pairs of games (the two games of one opening), from
// ENGINE1's side, as pentanomial counts: pairs in which ENGINE1 scored 0, 1/2, 1, 3/2 or 2 points
// (LL, LD, WL+DD, WD, WW).
//
// The formulas are those of fastchess (app/src/matchmaking/elo/elo_pentanomial.cpp and the
// PairsRatio of its output); normalised Elo is defined in M. Van den Bergh, "Normalized Elo: a
// practical guide" (https://www.cantate.be/Fishtest/normalized_elo_practical.pdf). With N pairs and
// p_i the share of pairs with ENGINE1's pair score a_i = 0, 1/4, 1/2, 3/4, 1 (points per game):
//   score        s   = sum p_i a_i
//   variance     v   = sum p_i (a_i - s)^2             (of one pair's score per game)
//   Elo              = -400 log10(1/s - 1)            (logistic Elo)
//   95 % interval    = Elo of s -/+ 1.959964 sqrt(v / N); margin = half its width
//   nElo             = (s - 1/2) / sqrt(2 v) * 800 / ln 10, its margin from the same interval of s
//   LOS              = (1 - erf(-(s - 1/2) / sqrt(2 v / N))) / 2
//   draw ratio       = (WL + DD) / N                   (pairs that came out even, as fastchess)
//   pairs ratio      = (WW + WD) / (LD + LL)           (pairs won over pairs lost)
// The test table in tests/match/PairStatsTest.cpp is checked against
// tests/match/pair_stats_reference.py, which computes the same figures independently.
struct Pentanomial {
    // Indexed by ENGINE1's points in the pair in half points: 0 LL, 1 LD, 2 WL+DD, 3 WD, 4 WW.
    std::array<int, 5> counts{};

    int Pairs() const { return counts[0] + counts[1] + counts[2] + counts[3] + counts[4]; }
};

class PairStats {
  public:
    explicit PairStats(const Pentanomial& pairs);

    int Pairs() const { return m_pairs; }
    // s above; 0.5 when there is no pair.
    double Score() const { return m_score; }
    // v above; 0 when there is no pair.
    double Variance() const { return m_variance; }

    // Nothing when there is no pair; +inf or -inf when every pair was won or lost.
    std::optional<double> Elo() const;
    // The interval, its margin, nElo, its margin and LOS need a spread: nothing when there is
    // no pair or every pair scored the same (v = 0). The ends may be infinite.
    std::optional<double> EloLow() const { return Bound(-1.0); }
    std::optional<double> EloHigh() const { return Bound(1.0); }
    std::optional<double> EloMargin() const;
    std::optional<double> NormalizedElo() const;
    std::optional<double> NormalizedEloMargin() const;
    std::optional<double> Los() const;
    // Nothing when there is no pair.
    std::optional<double> DrawRatio() const;
    // Nothing when no pair was won or lost; +inf when pairs were won but none lost.
    std::optional<double> PairsRatio() const;

  private:
    std::optional<double> Bound(double side) const;
    // Standard deviation of the mean score: sqrt(v / N).
    double ScoreDeviation() const;
    static double NormalizedEloOfScore(double score, double variance);

    Pentanomial m_counts;
    int m_pairs;
    double m_score = 0.5;
    double m_variance = 0.0;
};

}  // namespace quintor::match
