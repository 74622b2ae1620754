#pragma once

namespace quintor::match {

// The logistic Elo scale every figure of the runner is on: a player scoring s per game against
// another is elo = -400 log10(1 / s - 1) stronger, and s = 1 / (1 + 10^(-elo / 400)).

// Two-sided 95 % quantile of the normal distribution: the intervals are estimate +/- kZ95 sd.
inline constexpr double kZ95 = 1.959963984540054;

// Elo of a score in [0, 1]; -inf at 0 and +inf at 1 (no finite estimate), +0 at 1/2.
double EloOfScore(double score);

// The expected score per game of a player `elo` stronger.
double ScoreOfElo(double elo);

}  // namespace quintor::match
