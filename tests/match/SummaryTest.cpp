#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "match/stats/EloStats.h"
#include "match/stats/Summary.h"
#include "match/stats/Tally.h"
#include "tests/match/TestGames.h"

using namespace quintor::game;
using namespace quintor::match;

namespace quintor::match {

namespace {

TEST(EloStats, MatchesTheReferenceFigures) {
    const EloStats s(30, 20, 50);
    EXPECT_DOUBLE_EQ(s.Score(), 0.55);
    EXPECT_NEAR(*s.Elo(), 34.860, 1e-3);
    EXPECT_NEAR(*s.EloLow(), -12.930, 1e-3);
    EXPECT_NEAR(*s.EloHigh(), 84.011, 1e-3);
    EXPECT_NEAR(*s.EloMargin(), 48.470, 1e-3);
    EXPECT_NEAR(*s.Los(), 0.92135, 1e-5);

    const EloStats weak(2, 7, 1);
    EXPECT_NEAR(*weak.Elo(), -190.849, 1e-3);
    EXPECT_NEAR(*weak.Los(), 0.04779, 1e-5);
}

// The ends of the scale give infinities or nothing, never NaN.
TEST(EloStats, ExtremeScores) {
    const EloStats all(5, 0, 0);
    EXPECT_TRUE(std::isinf(*all.Elo()) && *all.Elo() > 0);
    EXPECT_TRUE(std::isinf(*all.EloMargin()));
    EXPECT_FALSE(std::isnan(*all.Los()));

    const EloStats none(0, 4, 0);
    EXPECT_TRUE(std::isinf(*none.Elo()) && *none.Elo() < 0);

    const EloStats draws(0, 0, 3);
    EXPECT_DOUBLE_EQ(*draws.Elo(), 0.0);
    EXPECT_FALSE(std::signbit(*draws.Elo())) << "printed as -0.0";
    EXPECT_DOUBLE_EQ(*draws.EloMargin(), 0.0);
    EXPECT_FALSE(draws.Los().has_value());

    const EloStats empty(0, 0, 0);
    EXPECT_FALSE(empty.Elo().has_value());
    EXPECT_FALSE(empty.EloMargin().has_value());
    EXPECT_FALSE(empty.Los().has_value());
}

// Wins and failures go to the engine that played the winning or failing side in that game.
TEST(Summary, CountsFromEngine1sSide) {
    Tally t(2);
    t.Add(Game(1, GameResult::XWins, GameEnd::Five));         // alpha (X) wins
    t.Add(Game(2, GameResult::XWins, GameEnd::BadAnswer));    // beta (X) wins, alpha failed
    t.Add(Game(3, GameResult::XWins, GameEnd::IllegalMove));  // alpha (X) wins, beta failed
    t.Add(Game(4, GameResult::Draw, GameEnd::FullBoard));
    EXPECT_EQ(t.Versus(0, 1).wins, 2);
    EXPECT_EQ(t.Versus(0, 1).losses, 1);
    EXPECT_EQ(t.Versus(0, 1).draws, 1);
    EXPECT_EQ(t.Versus(1, 0).wins, 1);
    EXPECT_EQ(t.Failures(0, GameEnd::BadAnswer), 1);
    EXPECT_EQ(t.Failures(1, GameEnd::IllegalMove), 1);
    EXPECT_EQ(t.Failures(1, GameEnd::BadAnswer), 0);
    const Summary s(t, "alpha", "beta", 4);

    const std::string text = s.Text(false);
    EXPECT_NE(text.find("Games: 4 of 4 finished\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Score of alpha vs beta: 2 - 1 - 1  [0.625]"), std::string::npos);
    EXPECT_NE(text.find("Elo difference: +88.7 +/- "), std::string::npos) << text;
    EXPECT_NE(text.find("Likelihood of superiority: "), std::string::npos);
    EXPECT_NE(
        text.find("  alpha                 0                0           1             0        0"
                  "        0\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("  beta                  0                0           0             1        0"
                  "        0\n"),
        std::string::npos)
        << text;
}

// Games 2k-1 and 2k form a pair scored from ENGINE1's side; the pair lines and, with a sequential
// test, the LLR in the progress line and its result follow the pairs.
TEST(Summary, PairsAndSequentialTest) {
    Tally t(2);
    t.EnableSprt({0, 100, 0.05, 0.05});
    const Summary s(t, "alpha", "beta", 6);
    EXPECT_NE(s.ProgressLine().find(", LLR 0.00 (-2.94, 2.94)"), std::string::npos);
    t.Add(Game(1, GameResult::XWins, GameEnd::Five));      // alpha wins as X
    t.Add(Game(2, GameResult::OWins, GameEnd::Five));      // and as O: WW
    t.Add(Game(3, GameResult::XWins, GameEnd::Five));      // alpha wins as X
    t.Add(Game(4, GameResult::Draw, GameEnd::FullBoard));  // WD
    t.Add(Game(5, GameResult::OWins, GameEnd::Five));      // alone: no pair
    EXPECT_EQ(t.Pairs().counts, (std::array<int, 5>{0, 0, 0, 1, 1}));
    EXPECT_EQ(t.SprtDecision(), Sprt::Decision::Continue);
    EXPECT_NE(s.ProgressLine().find("game 5 of 6: alpha 3, beta 1, draws 1, LLR "),
              std::string::npos)
        << s.ProgressLine();
    const std::string text = s.Text(false);
    EXPECT_NE(
        text.find("Pairs of alpha: LL 0, LD 0, WL+DD 0, WD 1, WW 1 (2 complete)\n"
                  "Pair Elo difference: +338.0 +/- inf (95 % interval +148.7 to +inf), nElo "),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\nSPRT: no decision, LLR "), std::string::npos) << text;
}

// The texts stay readable at the extremes: equal names are told apart, no "nan" ever.
TEST(Summary, ExtremesReadWell) {
    const Tally nothing(2);
    const Summary none(nothing, "same", "same", 10);
    const std::string empty = none.Text(true);
    EXPECT_NE(empty.find("Pairs of same (1): LL 0, LD 0, WL+DD 0, WD 0, WW 0 (0 complete)\n"
                         "Failures"),
              std::string::npos)
        << empty;
    EXPECT_NE(empty.find("Games: 0 of 10 finished (interrupted)"), std::string::npos) << empty;
    EXPECT_NE(empty.find("Elo difference: none (no finished game)"), std::string::npos);
    EXPECT_NE(empty.find("Likelihood of superiority: none (no decisive game)"), std::string::npos);
    EXPECT_NE(empty.find("Score of same (1) vs same (2): 0 - 0 - 0  (wins"), std::string::npos)
        << "no score without games";

    Tally won(2);
    won.Add(Game(1, GameResult::XWins, GameEnd::Five));
    won.Add(Game(2, GameResult::OWins, GameEnd::Five));
    const Summary all(won, "a", "b", 2);
    const std::string text = all.Text(false);
    EXPECT_NE(text.find("Elo difference: +inf (a scored every point: no finite estimate)"),
              std::string::npos)
        << text;
    for (const std::string& t : {empty, text}) {
        EXPECT_EQ(t.find("nan"), std::string::npos) << t;
    }
}

// The moves past the limit are counted against the limit each game's record gives the mover:
// one limit is named, several as a range, and an engine with a game whose record gives none
// (made before the limits were kept) has no count, nor the table a line when no engine has one.
TEST(Summary, MovesPastEachGamesLimit) {
    // Alpha plays X in game 1, O in game 2; the first move is the opening's.
    const auto game = [](int number, std::array<int, 2> limitMs) {
        GameRecord r = Game(number, GameResult::XWins, GameEnd::Five);
        r.moves = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
        r.moveMs = {0, 150, 20, 400, 101};
        r.openingMoves = 1;
        r.limitMs = limitMs;
        return r;
    };
    const struct {
        std::array<int, 2> second;  // game 2's limits, beta's first
        const char* alpha;
        const char* beta;
    } cases[] = {
        {{300, 100},
         "  alpha     longest 400 ms, 3 past the limit of 100 ms\n",
         "  beta      longest 400 ms, 1 past the limit of 300 ms\n"},
        {{500, 160},
         "  alpha     longest 400 ms, 2 past the limit of 100 to 160 ms\n",
         "  beta      longest 400 ms, 1 past the limit of 300 to 500 ms\n"},
        {{0, 100},
         "  alpha     longest 400 ms, 3 past the limit of 100 ms\n",
         "  beta      longest 400 ms\n"},
    };
    for (const auto& c : cases) {
        Tally t(2);
        t.Add(game(1, {100, 300}));
        t.Add(game(2, c.second));
        const std::string text = Summary(t, "alpha", "beta", 2).Text(false);
        EXPECT_NE(text.find(std::string("Move times\n") + c.alpha + c.beta), std::string::npos)
            << text;
    }
    Tally old(2);
    old.Add(game(1, {0, 0}));
    const std::string text = Summary(old, "alpha", "beta", 2).Text(false);
    EXPECT_EQ(text.find("Move times"), std::string::npos) << text;
}

}  // namespace

}  // namespace quintor::match
