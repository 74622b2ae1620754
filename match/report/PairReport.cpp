/*
 * Words the results for colour-swapped pairs and for the sequential test. Lines() prints the raw
 * pair counts and adds the Elo and ratio lines only when a pair is complete, because those helpers
 * dereference statistics without testing them. LlrShort() and SprtLine() share the same rounding
 * and bounds text, so the progress line and the summary show a ratio alike.
 */
#include "match/report/PairReport.h"

#include <cmath>

#include "match/report/NumberText.h"

namespace quintor::match {

namespace {

using NumberText::Fixed;
using NumberText::SignedElo;

// Takes a share from 0 to 1, so 0.525 becomes "52.5 %".
std::string Percent(double share) {
    return Fixed("%.1f", share * 100.0) + " %";
}

// A number, or the text `none` when it is missing.
std::string Number(std::optional<double> value, const char* format, const char* none) {
    if (!value) {
        return none;
    }
    return std::isinf(*value) ? "inf" : Fixed(format, *value);
}

// Needs at least one pair, since the estimate is dereferenced at once; Lines() sees to that.
std::string EloLine(const PairStats& s, const std::string& engine1) {
    const double elo = *s.Elo();
    std::string out = "Pair Elo difference: " + SignedElo(elo);
    // Returns before the interval is looked at, as one-sided results have no finite figures to
    // print.
    if (std::isinf(elo)) {
        return out + " (" + engine1 + (elo > 0 ? " won" : " lost") +
               " every pair: no finite estimate)\n";
    }
    // This one test also guards the interval ends and the nElo figures dereferenced below, so
    // PairStats has to supply them whenever it supplies a margin.
    if (!s.EloMargin()) {
        return out + " (every pair scored the same: no interval)\n";
    }
    return out + " +/- " + Number(s.EloMargin(), "%.1f", "") + " (95 % interval " +
           SignedElo(*s.EloLow()) + " to " + SignedElo(*s.EloHigh()) + "), nElo " +
           SignedElo(*s.NormalizedElo()) + " +/- " + Fixed("%.1f", *s.NormalizedEloMargin()) + "\n";
}

// The draw ratio is dereferenced without a test and so needs a pair; LOS and the pairs ratio may
// be missing and have a text for that.
std::string RatioLine(const PairStats& s) {
    return "Pair LOS: " +
           (s.Los() ? Percent(*s.Los()) : std::string("none (every pair scored the same)")) +
           ", draw ratio " + Percent(*s.DrawRatio()) + " (even pairs), pairs ratio " +
           Number(s.PairsRatio(), "%.2f", "none") + " (won / lost)\n";
}

// Two decimals, never "-0.00".
std::string Llr(double llr) {
    // Rounding comes first because a small negative value turns into negative zero: -0.004 becomes
    // -0.4, then -0.0, which compares equal to 0.0 and is replaced by plain zero.
    const double rounded = std::round(llr * 100.0) / 100.0;
    return Fixed("%.2f", rounded == 0.0 ? 0.0 : rounded);
}

std::string Bounds(const Sprt& sprt) {
    return "(" + Fixed("%.2f", sprt.LowerBound()) + ", " + Fixed("%.2f", sprt.UpperBound()) + ")";
}

}  // namespace

namespace PairReport {

// The five counts run from both games lost (index 0) to both won (index 4), as seen by `engine1`.
std::string Lines(const Pentanomial& pairs, const std::string& engine1) {
    const auto& c = pairs.counts;
    std::string out = "Pairs of " + engine1 + ": LL " + std::to_string(c[0]) + ", LD " +
                      std::to_string(c[1]) + ", WL+DD " + std::to_string(c[2]) + ", WD " +
                      std::to_string(c[3]) + ", WW " + std::to_string(c[4]) + " (" +
                      std::to_string(pairs.Pairs()) + " complete)\n";
    // Without a pair there is nothing to estimate, and the helpers below would dereference missing
    // values.
    if (pairs.Pairs() == 0) {
        return out;
    }
    const PairStats stats(pairs);
    return out + EloLine(stats, engine1) + RatioLine(stats);
}

std::string LlrShort(double llr, const Sprt& sprt) {
    return "LLR " + Llr(llr) + " " + Bounds(sprt);
}

std::string SprtLine(const Sprt& sprt, Sprt::Decision decision, double decidingLlr, int decidedAt,
                     double llr) {
    const SprtParams& p = sprt.Params();
    std::string out = "SPRT: ";
    // Without a decision `decidingLlr` and `decidedAt` are not used; only the current ratio is
    // shown.
    if (decision == Sprt::Decision::Continue) {
        out += "no decision, LLR " + Llr(llr);
    } else {
        const bool h1 = decision == Sprt::Decision::H1;
        // H1 is accepted at the upper bound and H0 at the lower, so the sign and the bound change
        // together: "LLR 2.96 >= 2.94".
        out += std::string(h1 ? "H1 accepted" : "H0 accepted") + ", LLR " + Llr(decidingLlr) +
               (h1 ? " >= " : " <= ") + Fixed("%.2f", h1 ? sprt.UpperBound() : sprt.LowerBound()) +
               " after " + std::to_string(decidedAt) + " games";
        // Games already running when the bound was crossed can still move the ratio, so the later
        // value is added if it differs. The unrounded values are compared.
        if (llr != decidingLlr) {
            out += " (" + Llr(llr) + " with the games that were running)";
        }
    }
    return out + "; bounds " + Bounds(sprt) + ", elo0 " + Fixed("%g", p.elo0) + ", elo1 " +
           Fixed("%g", p.elo1) + ", alpha " + Fixed("%g", p.alpha) + ", beta " +
           Fixed("%g", p.beta) + " (logistic Elo, pentanomial)\n";
}

}  // namespace PairReport

}  // namespace quintor::match
