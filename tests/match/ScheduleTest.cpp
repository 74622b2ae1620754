// The schedule of a match or tournament, the names of its engines and the ranking fit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "match/EngineNames.h"
#include "match/schedule/GameList.h"
#include "match/schedule/Schedule.h"
#include "match/stats/RatingFit.h"
#include "match/stats/Standings.h"
#include "match/stats/Tally.h"
#include "tests/match/TestGames.h"

using namespace quintor::game;
using namespace quintor::match;

namespace quintor::match {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Two engines keep the match's order: ENGINE1 plays X in odd games, slot = (game - 1) / 2.
TEST(Schedule, TwoEnginesAlternateColoursAsAMatch) {
    const Schedule s({2, TournamentKind::RoundRobin, 5, 1});
    ASSERT_EQ(s.Size(), 5);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(s.Game(n).xEngine, n % 2 == 1 ? 0 : 1) << n;
        EXPECT_EQ(s.Game(n).oEngine, n % 2 == 1 ? 1 : 0) << n;
        EXPECT_EQ(s.Game(n).slot, (n - 1) / 2) << n;
    }
}

// Every pairing plays each slot as a colour-swapped pair, slot after slot, so all pairings see
// the same openings in the same order; the game numbers run 1..Size without gaps.
TEST(Schedule, PairingsPlayTheSameSlotsAsSwappedPairs) {
    const struct {
        ScheduleShape shape;
        std::vector<std::pair<int, int>> pairings;
    } cases[] = {
        {{4, TournamentKind::RoundRobin, 2, 3}, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        {{4, TournamentKind::Gauntlet, 4, 1}, {{0, 1}, {0, 2}, {0, 3}}},
        {{3, TournamentKind::RoundRobin, 3, 1}, {{0, 1}, {0, 2}, {1, 2}}},
    };
    for (const auto& c : cases) {
        const Schedule s(c.shape);
        EXPECT_EQ(s.Pairings(), c.pairings);
        const int perPairing = c.shape.gamesPerPairing * c.shape.rounds;
        ASSERT_EQ(s.Size(), perPairing * static_cast<int>(c.pairings.size()));
        EXPECT_EQ(Schedule::CountGames(c.shape, 1000000), s.Size());
        std::map<int, std::vector<ScheduledGame>> byPairing;
        int lastSlot = 0;
        for (int n = 1; n <= s.Size(); ++n) {
            const ScheduledGame g = s.Game(n);
            EXPECT_EQ(g.number, n);
            EXPECT_GE(g.slot, lastSlot) << "slots run in order";
            lastSlot = g.slot;
            byPairing[g.pairing].push_back(g);
        }
        for (const auto& [p, games] : byPairing) {
            ASSERT_EQ(static_cast<int>(games.size()), perPairing);
            const auto [a, b] = c.pairings[p];
            for (int t = 0; t < perPairing; ++t) {
                EXPECT_EQ(games[t].slot, t / 2);
                EXPECT_EQ(games[t].xEngine, t % 2 == 0 ? a : b);
                EXPECT_EQ(games[t].oEngine, t % 2 == 0 ? b : a);
            }
        }
    }
}

// The shards of a schedule are contiguous, in order, and cover every game once, also when
// there are more shards than games.
TEST(Schedule, ShardsCoverEveryGameOnce) {
    for (const int size : {1, 7, 12}) {
        const Schedule s({2, TournamentKind::RoundRobin, size, 1});
        for (const int count : {1, 3, 4, 13}) {
            int next = 1;
            for (int i = 1; i <= count; ++i) {
                const auto [first, last] = s.Shard(i, count);
                EXPECT_EQ(first, next);
                next = last + 1;
            }
            EXPECT_EQ(next, size + 1) << size << " in " << count;
        }
    }
    EXPECT_EQ(Schedule({3, TournamentKind::RoundRobin, 4, 1}).Shard(2, 4), std::make_pair(4, 6));
}

// The list of games to play keeps runs of numbers, and gives each game as the schedule does,
// across the gaps a resumed run leaves.
TEST(Schedule, GameListGivesTheScheduledGamesAcrossGaps) {
    const Schedule s({3, TournamentKind::RoundRobin, 4, 1});
    GameList list(s);
    const std::vector<int> numbers = {2, 3, 4, 7, 9, 10, 12};
    for (const int n : numbers) {
        list.Append(n);
    }
    ASSERT_EQ(list.Size(), static_cast<int>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const ScheduledGame got = list.At(static_cast<int>(i));
        const ScheduledGame want = s.Game(numbers[i]);
        EXPECT_EQ(got.number, want.number);
        EXPECT_EQ(got.xEngine, want.xEngine);
        EXPECT_EQ(got.oEngine, want.oEngine);
        EXPECT_EQ(got.slot, want.slot);
    }
    EXPECT_EQ(list.Text(), "2-4, 7, 9-10, 12");
    list.Clear();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.Text(), "");
}

TEST(Schedule, CountGamesSaturatesHugeSchedules) {
    EXPECT_EQ(Schedule::CountGames({256, TournamentKind::RoundRobin, 1000000, 1000000}, 100), 101);
    EXPECT_EQ(Schedule::CountGames({20, TournamentKind::Gauntlet, 10, 2}, 1000), 380);
}

TEST(EngineNames, SameFileNamesGetNumbered) {
    const struct {
        std::vector<std::string> paths;
        std::vector<std::string> names;
    } cases[] = {
        {{"a/engine", "b/other"}, {"engine", "other"}},
        {{"dir1/engine", "dir2/engine"}, {"engine", "engine#2"}},
        {{"x/e", "e", "y/e"}, {"e", "e#2", "e#3"}},
        // A file really called e#2 keeps its name; the copy of e skips it.
        {{"x/e", "y/e#2", "z/e"}, {"e", "e#2", "e#3"}},
        {{"x/e", "z/e", "y/e#2"}, {"e", "e#3", "e#2"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DistinctEngineNames(c.paths), c.names);
    }
}

// ABOUT names: the name and the version, fit for a log file's name, and never one that another
// engine goes by.
TEST(EngineNames, AboutNamesAreFitAndDistinct) {
    using About = std::map<std::string, std::string>;
    const struct {
        About about;
        std::string name;
    } cases[] = {
        {{{"name", "Rapfi"}, {"version", "2024.1"}, {"author", "x"}}, "Rapfi 2024.1"},
        {{{"name", " Solo "}}, "Solo"},
        {{{"name", "Solo"}, {"version", " "}}, "Solo"},
        {{{"name", "a/b:c*"}, {"version", "1\t2"}}, "a_b_c_ 1_2"},
        {{{"name", "x\x01y"}}, "x_y"},
        {{{"name", std::string(70, 'n')}}, std::string(64, 'n')},
        // A cut never splits a character of UTF-8, nor leaves a blank at the end.
        {{{"name", std::string(63, 'n') + "\xc3\xa9"}}, std::string(63, 'n')},
        {{{"name", std::string(62, 'n') + " \xc3\xa9"}}, std::string(62, 'n')},
        {{{"version", "1"}}, ""},
        {{{"name", "  "}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AboutName(c.about), c.name) << c.name;
    }
    EXPECT_EQ(DistinctNames({"E 1", "E 1", "F"}, {"E 1", "E 1#3"}),
              (std::vector<std::string>{"E 1#2", "E 1#4", "F"}));
}

// The fit against tests/match/rating_reference.py, which fits the same data by Hunter's MM
// iteration and takes the errors from a reduced information matrix: four engines, draws, and a
// pairing that never met; and a lopsided field (100 %, 67 %, 33 %, 0 %) that has no finite
// maximum (the plain fit reads +inf and -inf only), fitted with a prior of one draw per pairing,
// which gives each engine a finite rating in the order of the scores.
TEST(RatingFit, AgreesWithTheReferenceScript) {
    const struct {
        std::vector<std::vector<double>> points;
        std::vector<std::vector<int>> games;
        int priorDraws;
        double expected[4][3];
    } cases[] = {
        {{{0, 4.5, 3, 2.5}, {1.5, 0, 3.5, 1.5}, {1, 2.5, 0, 0}, {1.5, 2.5, 0, 0}},
         {{0, 6, 4, 4}, {6, 0, 6, 4}, {4, 6, 0, 0}, {4, 4, 0, 0}},
         0,
         {{120.187210, -33.120266, 273.494687},
          {-54.265122, -190.353534, 81.823289},
          {-98.883132, -286.002466, 88.236202},
          {32.961044, -162.397717, 228.319805}}},
        {{{0, 2, 2, 2}, {0, 0, 2, 2}, {0, 0, 0, 2}, {0, 0, 0, 0}},
         {{0, 2, 2, 2}, {2, 0, 2, 2}, {2, 2, 0, 2}, {2, 2, 2, 0}},
         1,
         {{231.044305, -9.833458, 471.922069},
          {72.018998, -129.709608, 273.747605},
          {-72.018998, -273.747605, 129.709608},
          {-231.044305, -471.922069, 9.833458}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priorDraws);
        const RatingFit fit(c.points, c.games, c.priorDraws);
        EXPECT_TRUE(fit.Bounded());
        double sum = 0;
        for (int i = 0; i < 4; ++i) {
            const RatingFit::Rating& r = fit.Ratings()[i];
            ASSERT_TRUE(r.elo && r.low && r.high) << i;
            EXPECT_NEAR(*r.elo, c.expected[i][0], 1e-5) << i;
            EXPECT_NEAR(*r.low, c.expected[i][1], 1e-5) << i;
            EXPECT_NEAR(*r.high, c.expected[i][2], 1e-5) << i;
            sum += *r.elo;
        }
        EXPECT_NEAR(sum, 0.0, 1e-9) << "relative to the field";
    }
    EXPECT_FALSE(RatingFit(cases[1].points, cases[1].games).Bounded());
    // An engine without games stays without a rating, and does not make the fit unbounded.
    const RatingFit idle({{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {{0, 2, 0}, {2, 0, 0}, {0, 0, 0}}, 1);
    EXPECT_TRUE(idle.Bounded());
    EXPECT_FALSE(idle.Ratings()[2].elo.has_value());
}

// Where no finite maximum exists: an engine that scored every point (or none) is taken out at
// +inf (-inf), the rest are fitted among themselves; a field split in two that never scored
// across, or an engine without games, gets no rating.
TEST(RatingFit, ExtremeAndUnconnectedFields) {
    // A beat everyone; B and C drew with each other.
    const RatingFit top({{0, 2, 2}, {0, 0, 1}, {0, 1, 0}}, {{0, 2, 2}, {2, 0, 2}, {2, 2, 0}});
    EXPECT_TRUE(std::isinf(*top.Ratings()[0].elo) && *top.Ratings()[0].elo > 0);
    EXPECT_NEAR(*top.Ratings()[1].elo, 0.0, 1e-9);
    EXPECT_NEAR(*top.Ratings()[2].elo, 0.0, 1e-9);
    EXPECT_GT(*top.Ratings()[1].high, 0.0);

    // A chain of four: A beat all, D lost all (both out in round 1), then B beat C (round 2).
    const RatingFit chain({{0, 2, 2, 2}, {0, 0, 2, 2}, {0, 0, 0, 2}, {0, 0, 0, 0}},
                          {{0, 2, 2, 2}, {2, 0, 2, 2}, {2, 2, 0, 2}, {2, 2, 2, 0}});
    const std::pair<double, int> expected[] = {{kInf, 1}, {kInf, 2}, {-kInf, 2}, {-kInf, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(*chain.Ratings()[i].elo, expected[i].first) << i;
        EXPECT_EQ(chain.Ratings()[i].tier, expected[i].second) << i;
    }
    // A beat B and C, C beat B: A and B go out at once, C is left alone and unrated.
    const RatingFit alone({{0, 2, 2}, {0, 0, 0}, {0, 2, 0}}, {{0, 2, 2}, {2, 0, 2}, {2, 2, 0}});
    EXPECT_EQ(*alone.Ratings()[1].elo, -kInf);
    EXPECT_FALSE(alone.Ratings()[2].elo.has_value());

    // Two pairs that never met, and an engine without games.
    const RatingFit split(
        {{0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}},
        {{0, 2, 0, 0, 0}, {2, 0, 0, 0, 0}, {0, 0, 0, 2, 0}, {0, 0, 2, 0, 0}, {0, 0, 0, 0, 0}});
    for (const RatingFit::Rating& r : split.Ratings()) {
        EXPECT_FALSE(r.elo.has_value());
    }
}

GameRecord Result(int x, int o, GameResult result) {
    GameRecord r;
    r.xEngine = x;
    r.oEngine = o;
    r.outcome = Outcome(result, result == GameResult::Draw ? GameEnd::FullBoard : GameEnd::Five);
    return r;
}

// The standings rank by the fit, show the head-to-head points in rank order, and agree with
// the JSON document.
TEST(Standings, RankingCrosstableAndJson) {
    Tally t(3);
    t.Add(Result(0, 1, GameResult::OWins));  // b beats a
    t.Add(Result(1, 0, GameResult::XWins));  // b beats a
    t.Add(Result(0, 2, GameResult::Draw));
    t.Add(Result(2, 0, GameResult::OWins));  // a beats c
    t.Add(Result(1, 2, GameResult::XWins));  // b beats c
    t.Add(Result(2, 1, GameResult::XWins));  // c beats b
    EXPECT_EQ(t.Leader(), 1);
    const Standings s(t, {"a", "b", "c"}, 7);
    EXPECT_EQ(s.ProgressLine(), "game 6 of 7: leader b 3/4");
    const std::string text = s.Text(true);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Games: 6 of 7 finished (interrupted)");
    EXPECT_NE(text.find("   1  b           4   75.0 %"), std::string::npos) << text;
    EXPECT_NE(text.find("   1  b           .    2/2    1/2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   3  c         1/2  0.5/2      .\n"), std::string::npos) << text;
    const std::string json = s.Json(true);
    EXPECT_NE(json.find("{\"rank\":1,\"engine\":\"b\",\"games\":4,\"points\":3.0,\"score\":0.75"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"engine\":\"a\",\"opponent\":\"c\",\"games\":2,\"wins\":1,\"losses\":0,"
                        "\"draws\":1,\"points\":1.5}"),
              std::string::npos)
        << json;
}

}  // namespace

}  // namespace quintor::match
