#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match/stats/PairStats.h"
#include "match/stats/PairTally.h"
#include "match/stats/Sprt.h"

using namespace quintor::match;

namespace quintor::match {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();  // "no figure"

struct Row {
    std::array<int, 5> counts;  // LL, LD, WL+DD, WD, WW
    // score, variance, Elo, low, high, margin, nElo, nElo margin, LOS, draw ratio, pairs ratio,
    // LLR for (elo0, elo1) = (0, 5), (0, 100), (-10, 10)
    std::array<double, 14> expected;
};

// Rows printed by tests/match/pair_stats_reference.py, which computes them apart from this code.
const Row kRows[] = {
    {{0, 0, 0, 0, 0},
     {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 0, 0, 0}},
    {{0, 0, 0, 0, 5},
     {1, 0, kInf, kNone, kNone, kNone, kNone, kNone, kNone, 0, kInf, 0.07146638135, 1.235219701,
      0.2879381661}},
    {{4, 0, 0, 0, 0},
     {0, 0, -kInf, kNone, kNone, kNone, kNone, kNone, kNone, 0, 0, -0.0580079896, -1.315477171,
      -0.2303735138}},
    {{0, 0, 7, 0, 0},
     {0.5, 0, 0, kNone, kNone, kNone, kNone, kNone, kNone, 1, kNone, -0.09630050236, -2.293602384,
      -1.623544181e-15}},
    {{0, 0, 0, 1, 0},
     {0.75, 0, 190.8485019, kNone, kNone, kNone, kNone, kNone, kNone, 0, kInf, 0.01430106837,
      0.2468723634, 0.05762131875}},
    {{3, 12, 40, 15, 5},
     {0.5233333333, 0.04862222222, 16.22544598, -18.48056007, 51.25917825, 34.86986916, 25.99672762,
      55.60025198, 0.8202741619, 0.5333333333, 1.333333333, 0.2175834121, -8.791680112,
      1.020347904}},
    {{1, 2, 3, 10, 20},
     {0.8194444444, 0.06462191358, 262.7634637, 178.4714285, 386.5461065, 104.037339, 308.7199768,
      80.25205112, 1, 0.08333333333, 10, 0.470950025, 7.862952801, 1.89979273}},
    {{0, 3, 0, 0, 2},
     {0.55, 0.135, 34.86007029, -211.9272144, 333.4081389, 272.6676766, 33.4320048, 215.33885,
      0.6195466365, 0, 0.6666666667, 0.01324746447, -0.09683373527, 0.05769101278}},
};

void ExpectFigure(std::optional<double> actual, double expected, const char* what) {
    SCOPED_TRACE(what);
    if (std::isnan(expected)) {
        EXPECT_FALSE(actual.has_value()) << *actual;
    } else if (!actual) {
        ADD_FAILURE() << "no figure, expected " << expected;
    } else if (std::isinf(expected)) {
        EXPECT_EQ(*actual, expected);
    } else {
        EXPECT_NEAR(*actual, expected, 1e-7 * std::max(1.0, std::abs(expected)));
    }
}

// Every figure of the pair statistics and the LLR agree with the reference script, the edge
// cases included: no pair, every pair won, lost or even, and a single pair.
TEST(PairStats, MatchTheReferenceTable) {
    for (const Row& row : kRows) {
        const Pentanomial counts{row.counts};
        SCOPED_TRACE(::testing::PrintToString(row.counts));
        const PairStats s(counts);
        const auto& e = row.expected;
        if (s.Pairs() > 0) {
            ExpectFigure(s.Score(), e[0], "score");
            ExpectFigure(s.Variance(), e[1], "variance");
        }
        ExpectFigure(s.Elo(), e[2], "Elo");
        ExpectFigure(s.EloLow(), e[3], "low");
        ExpectFigure(s.EloHigh(), e[4], "high");
        ExpectFigure(s.EloMargin(), e[5], "margin");
        ExpectFigure(s.NormalizedElo(), e[6], "nElo");
        ExpectFigure(s.NormalizedEloMargin(), e[7], "nElo margin");
        ExpectFigure(s.Los(), e[8], "LOS");
        ExpectFigure(s.DrawRatio(), e[9], "draw ratio");
        ExpectFigure(s.PairsRatio(), e[10], "pairs ratio");
        const SprtParams params[] = {
            {0, 5, 0.05, 0.05}, {0, 100, 0.05, 0.05}, {-10, 10, 0.05, 0.05}};
        for (int i = 0; i < 3; ++i) {
            ExpectFigure(Sprt(params[i]).Llr(counts), e[11 + i], "LLR");
        }
        if (s.Elo()) {
            EXPECT_FALSE(std::signbit(*s.Elo()) && *s.Elo() == 0.0) << "printed as -0.0";
        }
    }
}

// Games pair up as 1-2, 3-4, ...; a game whose partner never came belongs to no pair.
TEST(PairTally, CountsCompletePairsOnly) {
    PairTally tally;
    EXPECT_FALSE(tally.Add(1, 2));
    EXPECT_TRUE(tally.Add(2, 1));   // WD
    EXPECT_FALSE(tally.Add(3, 0));  // its partner was dropped
    EXPECT_FALSE(tally.Add(5, 2));
    EXPECT_TRUE(tally.Add(6, 0));   // WL
    EXPECT_FALSE(tally.Add(8, 2));  // its partner was dropped
    EXPECT_FALSE(tally.Add(9, 1));
    EXPECT_TRUE(tally.Add(10, 1));   // DD
    EXPECT_FALSE(tally.Add(11, 0));  // the match ended
    EXPECT_EQ(tally.Counts().counts, (std::array<int, 5>{0, 0, 2, 1, 0}));
}

// Games from several record files come in any order: a pair counts once both are there, and going
// over the pairs again in game order gives the games up to each pair as in a run.
TEST(PairTally, TakesGamesInAnyOrder) {
    PairTally tally;
    EXPECT_FALSE(tally.Add(6, 0));
    EXPECT_FALSE(tally.Add(2, 2));
    EXPECT_FALSE(tally.Add(3, 1));  // its partner never comes
    EXPECT_TRUE(tally.Add(5, 2));   // WL
    EXPECT_TRUE(tally.Add(1, 1));   // DW
    EXPECT_EQ(tally.Counts().counts, (std::array<int, 5>{0, 0, 1, 1, 0}));
    std::vector<std::pair<int, int>> seen;  // games so far, pairs so far
    tally.InGameOrder([&](int games, const Pentanomial& soFar) {
        seen.emplace_back(games, soFar.Pairs());
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 1}, {5, 2}}));
}

TEST(Sprt, BoundsDecisionsAndParameters) {
    const Sprt sprt({0, 5, 0.05, 0.05});
    EXPECT_NEAR(sprt.LowerBound(), -2.944438979, 1e-9);
    EXPECT_NEAR(sprt.UpperBound(), 2.944438979, 1e-9);
    EXPECT_EQ(sprt.Decide(2.95), Sprt::Decision::H1);
    EXPECT_EQ(sprt.Decide(-2.95), Sprt::Decision::H0);
    EXPECT_EQ(sprt.Decide(2.9), Sprt::Decision::Continue);
    EXPECT_NEAR(Sprt({0, 5, 0.1, 0.2}).LowerBound(), std::log(0.2 / 0.9), 1e-12);

    const Result<SprtParams> parsed = ParseSprt("elo1=5.5 alpha=0.1,beta=0.2  elo0=-1.5");
    ASSERT_TRUE(parsed) << parsed.Message();
    EXPECT_EQ(parsed->elo0, -1.5);
    EXPECT_EQ(parsed->elo1, 5.5);
    EXPECT_EQ(parsed->alpha, 0.1);
    EXPECT_EQ(parsed->beta, 0.2);
    const Result<SprtParams> defaults = ParseSprt("elo1=5");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->elo0, 0.0);
    EXPECT_EQ(defaults->alpha, 0.05);
    EXPECT_EQ(defaults->beta, 0.05);

    const struct {
        std::string text;
        std::string error;
    } bad[] = {
        {"elo0=0", "--sprt needs elo1=E1"},
        {"", "--sprt needs elo1=E1"},
        {"elo1=5 elo0=5", "--sprt needs elo1 greater than elo0"},
        {"elo1=-5", "--sprt needs elo1 greater than elo0"},
        {"elo1=2001", "--sprt needs elo0 and elo1 between -2000 and 2000"},
        {"elo0=-2000.5 elo1=0", "--sprt needs elo0 and elo1 between -2000 and 2000"},
        {"elo1=5 alpha=0.5", "--sprt needs alpha and beta between 0 and 0.5"},
        {"elo1=5 beta=0", "--sprt needs alpha and beta between 0 and 0.5"},
        {"elo1=5 alpha=-0.1", "--sprt needs alpha and beta between 0 and 0.5"},
        {"elo1=five", "invalid --sprt parameter 'elo1=five'"},
        {"elo1=5 gamma=1", "invalid --sprt parameter 'gamma=1'"},
        {"elo1", "invalid --sprt parameter 'elo1'"},
        {"elo1=nan", "invalid --sprt parameter 'elo1=nan'"},
        {"elo1=5x", "invalid --sprt parameter 'elo1=5x'"},
    };
    for (const auto& c : bad) {
        const Result<SprtParams> failed = ParseSprt(c.text);
        ASSERT_FALSE(failed) << c.text;
        EXPECT_EQ(failed.Message().rfind(c.error, 0), 0u)
            << c.text << " gave: " << failed.Message();
    }
}

}  // namespace

}  // namespace quintor::match
