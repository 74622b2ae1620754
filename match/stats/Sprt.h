#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "match/stats/PairStats.h"

namespace quintor::match {

// The parameters of a sequential probability ratio test: H0 "the Elo difference is elo0" against
// H1 "it is elo1" (logistic Elo, ENGINE1's side), with the error rates alpha (accepting H1 when
// H0 holds) and beta (accepting H0 when H1 holds).
struct SprtParams {
    double elo0 = 0.0;
    double elo1 = 0.0;
    double alpha = 0.05;
    double beta = 0.05;

    friend bool operator==(const SprtParams&, const SprtParams&) = default;
};

// Reads "elo0=E0 elo1=E1 alpha=A beta=B" (words separated by blanks or commas, any order; elo1
// required, the others default to 0, 0.05 and 0.05). Fails on a mistake, saying which: an
// unknown key, a value that is not a number, elo1 <= elo0, an Elo beyond +/-2000, alpha or beta
// outside (0, 0.5).
Result<SprtParams> ParseSprt(std::string_view text);

// The test over the pentanomial counts of the complete pairs, as fishtest does it
// (server/fishtest/stats/LLRcalc.py, LLR_logistic): the generalised log-likelihood ratio of the
// pair results under the two hypotheses, each the maximum-likelihood pentanomial distribution
// whose expected score per game is the logistic score of elo0 or elo1,
//   s = 1 / (1 + 10^(-elo / 400)).
// With N pairs, p_i the observed shares of the pair scores a_i = 0, 1/4, 1/2, 3/4, 1 (a count of
// 0 replaced by 0.001, fishtest's regularisation, so no class is impossible), the distribution
// with mean s closest in likelihood is q_i = p_i / (1 + theta (a_i - s)), theta the root of
// sum p_i (a_i - s) / (1 + theta (a_i - s)) = 0 (M. Van den Bergh, "Maximum likelihood
// estimation of a multinomial distribution with a given expectation value",
// https://www.cantate.be/Fishtest/support_MLE_multinomial.pdf, Proposition 1.1), and
//   LLR = N sum p_i ln(q1_i / q0_i).
// The test stops at LLR <= ln(beta / (1 - alpha)) (H0 accepted) or LLR >= ln((1 - beta) / alpha)
// (H1 accepted). The logistic model is chosen because its Elo is the one the summary shows, and
// it stays defined when every pair scores the same (a deterministic engine against itself).
class Sprt {
  public:
    enum class Decision { Continue, H0, H1 };

    explicit Sprt(const SprtParams& params);

    const SprtParams& Params() const { return m_params; }
    double LowerBound() const { return m_lower; }
    double UpperBound() const { return m_upper; }

    // The log-likelihood ratio of `pairs`; 0 when there is no pair.
    double Llr(const Pentanomial& pairs) const;
    Decision Decide(double llr) const;

  private:
    SprtParams m_params;
    double m_lower;
    double m_upper;
};

}  // namespace quintor::match
