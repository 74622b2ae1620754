#pragma once

#include <string>

#include "match/stats/PairStats.h"
#include "match/stats/Sprt.h"

namespace quintor::match {

// The lines of a match summary about colour-swapped pairs and the sequential test, each ending
// with a line feed. `engine1` is ENGINE1's name as shown.
namespace PairReport {

// "Pairs of E1: LL 0, LD 1, WL+DD 2, WD 1, WW 1 (5 complete)", then, when there is a pair, the
// Elo difference from the pair variance with its 95 % interval and nElo, and LOS, draw ratio
// (even pairs) and pairs ratio (pairs won / pairs lost).
std::string Lines(const Pentanomial& pairs, const std::string& engine1);

// The state of a sequential test, for the progress line: "LLR 0.53 (-2.94, 2.94)". No line feed.
std::string LlrShort(double llr, const Sprt& sprt);

// The result of a sequential test: "SPRT: H1 accepted ..." with the LLR that crossed a bound,
// after how many games, the current LLR, the bounds and the parameters; or "no decision".
// `decidedAt` is the number of finished games when a bound was crossed, 0 when none was.
std::string SprtLine(const Sprt& sprt, Sprt::Decision decision, double decidingLlr, int decidedAt,
                     double llr);

}  // namespace PairReport

}  // namespace quintor::match
