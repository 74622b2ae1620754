#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/report/HtmlReport.h"
#include "match/report/HtmlText.h"
#include "match/report/LogProgress.h"
#include "match/report/ReplayShelf.h"
#include "match/report/ThinnedSeries.h"
#include "match/schedule/Schedule.h"
#include "tests/match/TestGames.h"

using namespace quintor::game;
using namespace quintor::match;

namespace {

// A game of a two-engine match with a few moves (the replay keeps them).
GameRecord Played(int number, GameResult result, GameEnd end = GameEnd::Five) {
    GameRecord r = quintor::match::Game(number, result, end);
    r.moves = {{10, 10}, {11, 11}, {10, 11}};
    return r;
}

ScheduleTag Tag(std::vector<std::string> names, int gamesPerPairing, Rules rules = {}) {
    ScheduleShape shape;
    shape.engines = static_cast<int>(names.size());
    shape.gamesPerPairing = gamesPerPairing;
    return ScheduleTag::Make(names, shape, "", rules);
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) {
        ++n;
    }
    return n;
}

// The series never holds more than its capacity, its points stay evenly spread from the start
// (every one a multiple of the stride, in order), and the stride only doubles: a run of any length
// is drawn from its whole course in bounded memory.
TEST(ThinnedSeries, StaysBoundedAndEven) {
    for (const int games : {1, 7, 8, 9, 100, 12345}) {
        ThinnedSeries series(8);
        for (int x = 1; x <= games; ++x) {
            if (series.Wants(x)) {
                series.Add({x, {double(x)}});
            }
        }
        const auto& points = series.Points();
        ASSERT_LE(points.size(), 8u) << games;
        ASSERT_FALSE(points.empty()) << games;
        EXPECT_EQ(series.Stride() & (series.Stride() - 1), 0) << "a power of two";
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, series.Stride() * static_cast<int>(i + 1)) << games;
        }
        // The kept points reach at least half way through the run.
        EXPECT_GE(points.back().x * 2, games) << games;
    }
}

// The shelf keeps the first and the last games, in order, and nothing between.
TEST(ReplayShelf, KeepsTheFirstAndTheLast) {
    const struct {
        int each;
        int games;
        std::vector<int> kept;
    } cases[] = {
        {2, 3, {1, 2, 3}}, {2, 4, {1, 2, 3, 4}}, {2, 9, {1, 2, 8, 9}}, {0, 5, {}}, {1, 1, {1}}};
    for (const auto& c : cases) {
        ReplayShelf shelf(c.each);
        for (int n = 1; n <= c.games; ++n) {
            shelf.Add(Played(n, GameResult::Draw));
        }
        std::vector<int> kept;
        for (const GameRecord* r : shelf.Kept()) {
            kept.push_back(r->game);
        }
        EXPECT_EQ(kept, c.kept) << c.each << " of " << c.games;
        EXPECT_EQ(shelf.Seen(), c.games);
    }
}

TEST(HtmlText, EscapesMarkupAndScriptEnds) {
    EXPECT_EQ(HtmlText::Escape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    EXPECT_EQ(HtmlText::Escape("plain žluťoučký"), "plain žluťoučký");
    EXPECT_EQ(HtmlText::ScriptSafeJson(R"({"n":"</script><!--"})"),
              R"({"n":"\u003c/script>\u003c!--"})");
}

// Names and reasons come from the records, which anybody can write: none of them may reach the
// page as markup or end its data script early.
TEST(HtmlReport, EscapesWhatComesFromOutside) {
    const std::string evil = "</script><script>alert(1)</script>";
    HtmlReport report(Tag({evil, "<img src=x>"}, 4), 4, {});
    GameRecord lost = Played(1, GameResult::OWins, GameEnd::BadAnswer);
    lost.outcome.cause = "answered <b>garbage</b>";
    report.Add(lost);
    const std::string html = report.Html();
    EXPECT_EQ(html.find("<script>alert"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(html.find("<b>garbage"), std::string::npos);
    EXPECT_NE(html.find("answered &lt;b&gt;garbage&lt;/b&gt;"), std::string::npos) << html;
    // Exactly the page's own two scripts, each closed once.
    EXPECT_EQ(Count(html, "</script>"), 2u);
}

// The failures list every kind with its first reason; under renju a forbidden move counts
// against X with its cause, though it is no engine failure to the summary.
TEST(HtmlReport, FailuresWithReasonsAndForbiddenCauses) {
    HtmlReport report(Tag({"a", "b"}, 4, {Rule::Renju, 15}), 4, {});
    GameRecord timeout = Played(1, GameResult::OWins, GameEnd::Timeout);
    timeout.outcome.cause = "no move within 1000 ms";
    report.Add(timeout);
    GameRecord forbidden = Played(2, GameResult::OWins, GameEnd::Forbidden);  // b plays X
    forbidden.outcome.cause = "double-three";
    report.Add(forbidden);
    const std::string html = report.Html();
    EXPECT_NE(html.find("<li><b>a</b>, timeout: no move within 1000 ms</li>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("<li><b>b</b>, forbidden: double-three</li>"), std::string::npos) << html;
    EXPECT_NE(html.find("renju on 15&times;15"), std::string::npos);
    EXPECT_NE(html.find("\"board\":15"), std::string::npos);
}

// However many games are fed, the page replays a bounded number and says which; its size does
// not grow with the games.
TEST(HtmlReport, BoundedWhateverTheNumberOfGames) {
    const int planned = 4000;
    HtmlReport report(Tag({"a", "b"}, planned), planned, {std::nullopt, 3, 50});
    std::size_t sizeAt1000 = 0;
    for (int n = 1; n <= planned; ++n) {
        report.Add(Played(n, n % 3 == 0 ? GameResult::Draw : GameResult::XWins));
        if (n == 1000) {
            sizeAt1000 = report.Html().size();
        }
    }
    const std::string html = report.Html();
    EXPECT_NE(html.find("Of 4000 games, the first 3 and the last 3 replay."), std::string::npos);
    EXPECT_EQ(Count(html, "{\"end\":"), 6u);
    EXPECT_NE(html.find("\"game\":3998"), std::string::npos);
    EXPECT_LT(html.size(), sizeAt1000 + 2000) << "the page grows with the games";
}

// The SPRT's path and bounds reach the page only when the run had a test; the page's LLR is the
// summary's (the same tally).
TEST(HtmlReport, SprtPathWithItsBounds) {
    HtmlReport without(Tag({"a", "b"}, 8), 8, {});
    HtmlReport with(Tag({"a", "b"}, 8), 8, {SprtParams{0, 50, 0.05, 0.05}});
    for (int n = 1; n <= 8; ++n) {
        without.Add(Played(n, n % 2 == 1 ? GameResult::XWins : GameResult::OWins));
        with.Add(Played(n, n % 2 == 1 ? GameResult::XWins : GameResult::OWins));
    }
    EXPECT_NE(without.Html().find("\"sprt\":null"), std::string::npos);
    const std::string html = with.Html();
    EXPECT_NE(html.find("\"sprt\":{\"elo0\":0.0,\"elo1\":50.0,\"lower\":-2.94"), std::string::npos)
        << html;
    EXPECT_NE(html.find("SPRT no decision, LLR "), std::string::npos);
    ASSERT_TRUE(with.GetTally().SprtTest().has_value());
}

// A log line comes after every N-th game only, with the score, the Elo with its margin and the
// LLR; a tournament's names its leader with its Elo relative to the field.
TEST(LogProgress, EveryNthGameWithScoreEloAndLlr) {
    Tally tally(2);
    tally.EnableSprt({0, 50, 0.05, 0.05});
    const LogProgress log(3, tally, {"a", "b"}, 10);
    std::vector<std::string> lines;
    for (int n = 1; n <= 7; ++n) {
        tally.Add(Played(n, n == 2 ? GameResult::Draw : GameResult::XWins));
        lines.push_back(log.After());
    }
    for (const int quiet : {0, 1, 3, 4, 6}) {
        EXPECT_EQ(lines[quiet], "") << quiet + 1;
    }
    // An infinite margin while one side has no loss; the LLR over the complete pairs only.
    EXPECT_EQ(lines[2],
              "Games: 3 of 10, a vs b: 2 - 0 - 1 [0.833], Elo: +279.6 +/- inf, LLR 0.13 (-2.94, "
              "2.94)\n");
    EXPECT_EQ(lines[5],
              "Games: 6 of 10, a vs b: 3 - 2 - 1 [0.583], Elo: +58.5 +/- 350.6, LLR 0.38 (-2.94, "
              "2.94)\n");

    Tally three(3);
    const LogProgress field(1, three, {"a", "b", "c"}, 6);
    GameRecord r = Played(1, GameResult::XWins);
    r.xEngine = 2;
    r.oEngine = 0;
    three.Add(r);
    EXPECT_EQ(field.After(), "Games: 1 of 6, leader c 1/1, Elo: +inf (relative to the field)\n");
}

}  // namespace
