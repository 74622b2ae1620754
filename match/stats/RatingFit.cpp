/*
 * Fits ratings to a table of points and games. The constructor adds the prior, takes out engines
 * with perfect or zero scores round by round, and runs the Newton fit on the rest if results link
 * them all in both directions. The order matters: the prior can turn a perfect score into a finite
 * one, and the fit needs a field whose maximum is finite. Engines that reach neither step keep an
 * empty rating.
 */
#include "match/stats/RatingFit.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace quintor::match {

namespace {

using Matrix = std::vector<std::vector<double>>;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Natural log-odds to Elo.
constexpr double kEloPerUnit = 400.0 / std::numbers::ln10;
// When this limit is reached, the fit goes on with the ratings it has.
constexpr int kMaxIterations = 200;
constexpr double kTolerance = 1e-12;

// ln(1 / (1 + e^-x)), without overflow for large |x|.
double LogSigmoid(double x) {
    // Both forms are the same function, and each branch takes the one whose exponent is not
    // positive: x = -1000 gives -1000, where exp(1000) would overflow.
    return x >= 0 ? -std::log1p(std::exp(-x)) : x - std::log1p(std::exp(x));
}

double Sigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

// The inverse of `a` by Gauss-Jordan elimination with partial pivoting.
// @pre `a` is square and not singular
Matrix Inverse(Matrix a) {
    const std::size_t n = a.size();
    Matrix inv(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        inv[i][i] = 1.0;
    }
    // The row operations that turn `a` into the identity turn the identity in `inv` into the
    // inverse.
    for (std::size_t col = 0; col < n; ++col) {
        // Taking the largest entry left in the column avoids dividing by zero or by a tiny number.
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r) {
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) {
                pivot = r;
            }
        }
        std::swap(a[col], a[pivot]);
        std::swap(inv[col], inv[pivot]);
        // A copy is needed, as for f below, because the loop overwrites the entry it comes from.
        const double d = a[col][col];
        for (std::size_t c = 0; c < n; ++c) {
            a[col][c] /= d;
            inv[col][c] /= d;
        }
        for (std::size_t r = 0; r < n; ++r) {
            if (r != col && a[r][col] != 0.0) {
                const double f = a[r][col];
                for (std::size_t c = 0; c < n; ++c) {
                    a[r][c] -= f * a[col][c];
                    inv[r][c] -= f * inv[col][c];
                }
            }
        }
    }
    return inv;
}

}  // namespace

RatingFit::RatingFit(const std::vector<std::vector<double>>& points,
                     const std::vector<std::vector<int>>& games, int priorDraws)
    : m_points(points), m_games(games), m_ratings(points.size()) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = 0; j < points.size(); ++j) {
            // Pairings that never met get no virtual draws, so the prior creates no links between
            // engines. With two virtual draws, 2 points from 2 games become 3 from 4.
            if (i != j && games[i][j] > 0) {
                m_points[i][j] += priorDraws / 2.0;
                m_games[i][j] += priorDraws;
            }
        }
    }
    std::vector<bool> in(points.size(), true);
    // Taking engines out can leave another with a perfect or zero score against those that remain,
    // so this repeats until a round finds none.
    for (int round = 1; TakeOutExtremes(in, round); ++round) {
    }
    std::vector<int> fitted;
    for (std::size_t i = 0; i < in.size(); ++i) {
        int played = 0;
        for (std::size_t j = 0; j < in.size(); ++j) {
            played += in[j] ? m_games[i][j] : 0;
        }
        // Clearing an entry during the loop does not disturb later counts, since that engine has
        // no games against those still in.
        in[i] = in[i] && played > 0;
        if (in[i]) {
            fitted.push_back(static_cast<int>(i));
        }
    }
    // Connected looks for a first engine without a bounds check, so the empty case must be tested
    // before the call.
    if (!fitted.empty() && Connected(in)) {
        Fit(fitted);
    }
}

bool RatingFit::Bounded() const {
    for (std::size_t i = 0; i < m_ratings.size(); ++i) {
        int played = 0;
        for (const int n : m_games[i]) {
            played += n;
        }
        if (played > 0 && !(m_ratings[i].elo && std::isfinite(*m_ratings[i].elo))) {
            return false;
        }
    }
    return true;
}

bool RatingFit::TakeOutExtremes(std::vector<bool>& in, int round) {
    std::vector<int> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (!in[i]) {
            continue;
        }
        double scored = 0;
        int played = 0;
        for (std::size_t j = 0; j < in.size(); ++j) {
            if (in[j]) {
                scored += m_points[i][j];
                played += m_games[i][j];
            }
        }
        // Without the test on played, an engine with no games left would pass as having a zero
        // score.
        if (played > 0 && (scored == 0 || scored == played)) {
            const double elo = scored == 0 ? -kInf : kInf;
            m_ratings[i] = {elo, elo, elo, round};
            out.push_back(static_cast<int>(i));
        }
    }
    // Removal waits until the whole round is judged. If A won every game against B and nobody else
    // played, both go out in round 1; removing A at once would leave B without games and without a
    // rating.
    for (const int i : out) {
        in[i] = false;
    }
    return !out.empty();
}

bool RatingFit::Connected(const std::vector<bool>& in) const {
    // Every engine must reach every other along "scored a point against" and back; with
    // reachability from one engine both ways that holds for all.
    const std::size_t n = in.size();
    std::size_t start = 0;
    while (!in[start]) {
        ++start;
    }
    for (const bool forward : {true, false}) {
        std::vector<bool> seen(n, false);
        std::vector<std::size_t> todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const std::size_t i = todo.back();
            todo.pop_back();
            for (std::size_t j = 0; j < n; ++j) {
                // A draw gives points to both sides and so links two engines in both directions.
                const double scored = forward ? m_points[i][j] : m_points[j][i];
                if (in[j] && !seen[j] && scored > 0) {
                    seen[j] = true;
                    todo.push_back(j);
                }
            }
        }
        for (std::size_t j = 0; j < n; ++j) {
            if (in[j] && !seen[j]) {
                return false;
            }
        }
    }
    return true;
}

void RatingFit::Fit(const std::vector<int>& engines) {
    // Here a and c index `engines`, which maps them back to the full tables, so games against
    // engines taken out do not enter the fit.
    const std::size_t m = engines.size();
    std::vector<double> beta(m, 0.0);  // natural log-odds scale, mean 0
    const auto logLikelihood = [&](const std::vector<double>& b) {
        double sum = 0;
        for (std::size_t a = 0; a < m; ++a) {
            for (std::size_t c = 0; c < m; ++c) {
                const double s = m_points[engines[a]][engines[c]];
                // Each pairing is visited from both sides, each with its own points, so a draw
                // adds half a point to both terms.
                sum += s > 0 ? s * LogSigmoid(b[a] - b[c]) : 0.0;
            }
        }
        return sum;
    };
    // The negative Hessian (observed information) at `b`, plus the all-ones matrix that makes it
    // invertible without changing the solution: the gradient sums to 0, and so does the step.
    const auto information = [&](const std::vector<double>& b) {
        Matrix h(m, std::vector<double>(m, 1.0));
        for (std::size_t a = 0; a < m; ++a) {
            for (std::size_t c = 0; c < m; ++c) {
                const int n = m_games[engines[a]][engines[c]];
                if (a != c && n > 0) {
                    const double p = Sigmoid(b[a] - b[c]);
                    // What is added to the diagonal is taken from the same row, so without the
                    // ones each row sums to 0.
                    h[a][a] += n * p * (1 - p);
                    h[a][c] -= n * p * (1 - p);
                }
            }
        }
        return h;
    };
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        std::vector<double> gradient(m, 0.0);
        for (std::size_t a = 0; a < m; ++a) {
            for (std::size_t c = 0; c < m; ++c) {
                const int n = m_games[engines[a]][engines[c]];
                if (a != c && n > 0) {
                    // Points scored minus points expected at the current ratings; at the maximum
                    // this is 0 for each engine.
                    gradient[a] +=
                        m_points[engines[a]][engines[c]] - n * Sigmoid(beta[a] - beta[c]);
                }
            }
        }
        const Matrix inverse = Inverse(information(beta));
        std::vector<double> step(m, 0.0);
        double largest = 0;
        for (std::size_t a = 0; a < m; ++a) {
            for (std::size_t c = 0; c < m; ++c) {
                step[a] += inverse[a][c] * gradient[c];
            }
            largest = std::max(largest, std::abs(step[a]));
        }
        const double before = logLikelihood(beta);
        std::vector<double> next(m);
        // A full Newton step can overshoot, so it is halved until the likelihood no longer drops.
        // The small slack keeps rounding near the maximum from rejecting good steps.
        for (double t = 1.0; t > 1e-9; t /= 2) {
            for (std::size_t a = 0; a < m; ++a) {
                next[a] = beta[a] + t * step[a];
            }
            if (logLikelihood(next) >= before - 1e-12) {
                break;
            }
        }
        beta = next;
        // Tests the full step, not the halved one, so a short move after much halving does not
        // pass for convergence.
        if (largest < kTolerance) {
            break;
        }
    }
    // Computed again because beta has moved since the last inverse.
    const Matrix inverse = Inverse(information(beta));
    const double md = static_cast<double>(m);
    for (std::size_t a = 0; a < m; ++a) {
        // The added ones put exactly 1 / m^2 into each entry of the inverse, 1/4 for two engines,
        // and this takes it out again. Rounding could leave a tiny negative value, hence the max
        // below.
        const double variance = inverse[a][a] - 1.0 / (md * md);
        // Ratings are relative to the mean: two engines sharing 4 games 3 to 1 get about +95 and
        // -95, which is 191 apart.
        const double elo = beta[a] * kEloPerUnit + 0.0;
        const double margin = kZ95 * std::sqrt(std::max(variance, 0.0)) * kEloPerUnit;
        m_ratings[engines[a]] = {elo, elo - margin, elo + margin, 0};
    }
}

}  // namespace quintor::match
