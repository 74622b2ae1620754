#pragma once

#include <optional>
#include <vector>

#include "match/stats/EloScale.h"

namespace quintor::match {

// Elo ratings of several engines from all their games at once: the maximum-likelihood fit of the
// Bradley-Terry model on the Elo (logistic) scale,
//
//     P(i scores against j) = 1 / (1 + 10^((r_j - r_i) / 400)),
//
// a draw counting as half a point for each side (the binomial treatment of draws). Sources:
// E. Zermelo, "Die Berechnung der Turnier-Ergebnisse als ein Maximumproblem der
// Wahrscheinlichkeitsrechnung", Math. Z. 29 (1929); R. A. Bradley and M. E. Terry, Biometrika 39
// (1952); L. R. Ford Jr., "Solution of a ranking problem from binary comparisons", Amer. Math.
// Monthly 64 (1957), for when the maximum exists; D. R. Hunter, "MM algorithms for generalized
// Bradley-Terry models", Ann. Statist. 32 (2004), whose MM iteration the test's reference script
// uses to check this fit.
//
// The maximum is found by Newton's method on the log-likelihood (concave; step halving keeps each
// step uphill), with the ratings' mean fixed at 0: Elo relative to the field. The 95 % interval is
// r_i +/- 1.96 sd_i, sd_i from the inverse of the observed information under that constraint
// (the pseudo-inverse of the Hessian, which is singular along (1, ..., 1)).
//
// The maximum is finite only when the engines cannot be split into two groups one of which
// scored no point against the other (Ford's condition). Engines that scored every point (or no
// point) against the engines still in the fit are therefore taken out one by one, rated +inf (or
// -inf) with their interval at the same infinity, and the rest are fitted; if the rest still fail
// the condition, they get no rating. An engine without games gets no rating.
//
// Where the maximum is not finite for all, a fit with a prior says more than +inf: `priorDraws`
// virtual draws added to every pairing that met (the device of R. Coulom's BayesElo, whose
// default is two) pull the ratings towards each other, so that every engine of a field whose
// pairings connect it gets a finite rating, ordered as the scores are, and an interval that
// counts the prior as games.
class RatingFit {
  public:
    struct Rating {
        std::optional<double> elo;  // +-inf for an engine taken out; nothing when unrated
        std::optional<double> low;  // the 95 % interval
        std::optional<double> high;
        int tier = 0;  // for ranking: engines taken out early rank first (+inf) or last (-inf)
    };

    // `points[i][j]`: points engine i scored against j; `games[i][j]`: their games (symmetric);
    // `priorDraws`: virtual draws added to each pairing with games (0: the plain maximum).
    RatingFit(const std::vector<std::vector<double>>& points,
              const std::vector<std::vector<int>>& games, int priorDraws = 0);

    const std::vector<Rating>& Ratings() const { return m_ratings; }
    // True when every engine with games has a finite rating.
    bool Bounded() const;

  private:
    // Takes out engines with a perfect or a zero score among `in`; false when none was found.
    bool TakeOutExtremes(std::vector<bool>& in, int round);
    // True when every engine of `in` can reach every other through "scored against" (Ford).
    bool Connected(const std::vector<bool>& in) const;
    void Fit(const std::vector<int>& engines);

    std::vector<std::vector<double>> m_points;  // with the prior's draws
    std::vector<std::vector<int>> m_games;
    std::vector<Rating> m_ratings;
};

}  // namespace quintor::match
