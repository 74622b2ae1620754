#include "match/stats/Sprt.h"

#include <array>
#include <charconv>
#include <cmath>
#include "match/stats/EloScale.h"

namespace quintor::match {

namespace {

// The largest Elo of a hypothesis. Its logistic score, 0.99999, leaves room below 1: from about
// 6000 Elo on the score is 1 to double precision and the likelihoods are no longer defined.
constexpr int kMaxSprtElo = 2000;

// Share given to a class of pair results that did not occur (fishtest's regularisation).
constexpr double kEmptyClass = 1e-3;

// A decimal number filling `text` entirely.
std::optional<double> Decimal(std::string_view text) {
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

Result<SprtParams> Checked(const SprtParams& p) {
    if (std::abs(p.elo0) > kMaxSprtElo || std::abs(p.elo1) > kMaxSprtElo) {
        return Fail("--sprt needs elo0 and elo1 between -" + std::to_string(kMaxSprtElo) + " and " +
                    std::to_string(kMaxSprtElo));
    }
    if (!(p.elo1 > p.elo0)) {
        return Fail("--sprt needs elo1 greater than elo0");
    }
    if (!(p.alpha > 0.0 && p.alpha < 0.5) || !(p.beta > 0.0 && p.beta < 0.5)) {
        return Fail("--sprt needs alpha and beta between 0 and 0.5 (exclusive)");
    }
    return p;
}

using Shares = std::array<double, 5>;

// theta for which sum p_i (a_i - s) / (1 + theta (a_i - s)) = 0, by bisection: the sum falls
// strictly as theta grows and runs from +inf to -inf across the interval where every
// 1 + theta (a_i - s) stays positive, -1 / (1 - s) < theta < 1 / s.
double Theta(const Shares& p, double s) {
    double low = -1.0 / (1.0 - s);
    double high = 1.0 / s;
    for (int step = 0; step < 200; ++step) {
        const double mid = (low + high) / 2.0;
        if (mid <= low || mid >= high) {
            break;
        }
        double sum = 0.0;
        for (int i = 0; i < 5; ++i) {
            const double d = i / 4.0 - s;
            sum += p[i] * d / (1.0 + mid * d);
        }
        (sum > 0.0 ? low : high) = mid;
    }
    return (low + high) / 2.0;
}

}  // namespace

Result<SprtParams> ParseSprt(std::string_view text) {
    SprtParams params;
    bool haveElo1 = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(" \t,", start);
        const std::string_view word = text.substr(start, end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (word.empty()) {
            continue;
        }
        const std::size_t eq = word.find('=');
        const std::string_view key = word.substr(0, eq);
        double* field = key == "elo0"    ? &params.elo0
                        : key == "elo1"  ? &params.elo1
                        : key == "alpha" ? &params.alpha
                        : key == "beta"  ? &params.beta
                                         : nullptr;
        const std::optional<double> value =
            eq == std::string_view::npos ? std::nullopt : Decimal(word.substr(eq + 1));
        if (field == nullptr || !value) {
            return Fail("invalid --sprt parameter '" + std::string(word) +
                        "' (elo0=E0 elo1=E1 alpha=A beta=B, numbers)");
        }
        *field = *value;
        haveElo1 = haveElo1 || field == &params.elo1;
    }
    if (!haveElo1) {
        return Fail("--sprt needs elo1=E1");
    }
    return Checked(params);
}

Sprt::Sprt(const SprtParams& params)
    : m_params(params),
      m_lower(std::log(params.beta / (1.0 - params.alpha))),
      m_upper(std::log((1.0 - params.beta) / params.alpha)) {}

double Sprt::Llr(const Pentanomial& pairs) const {
    if (pairs.Pairs() == 0) {
        return 0.0;
    }
    Shares p{};
    double total = 0.0;
    for (int i = 0; i < 5; ++i) {
        p[i] = pairs.counts[i] == 0 ? kEmptyClass : pairs.counts[i];
        total += p[i];
    }
    for (double& share : p) {
        share /= total;
    }
    const double s0 = ScoreOfElo(m_params.elo0);
    const double s1 = ScoreOfElo(m_params.elo1);
    const double theta0 = Theta(p, s0);
    const double theta1 = Theta(p, s1);
    double llr = 0.0;
    for (int i = 0; i < 5; ++i) {
        // ln(q1 / q0) with q = p / (1 + theta (a - s)).
        llr += p[i] * (std::log1p(theta0 * (i / 4.0 - s0)) - std::log1p(theta1 * (i / 4.0 - s1)));
    }
    return total * llr;
}

Sprt::Decision Sprt::Decide(double llr) const {
    if (llr >= m_upper) {
        return Decision::H1;
    }
    if (llr <= m_lower) {
        return Decision::H0;
    }
    return Decision::Continue;
}

}  // namespace quintor::match
