#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "match/report/HtmlReport.h"
#include "match/report/HtmlText.h"
#include "match/report/LiveReport.h"
#include "match/report/LogProgress.h"
#include "match/report/ReplayShelf.h"
#include "match/report/ThinnedSeries.h"
#include "match/schedule/Schedule.h"
#include "match/stats/Summary.h"
#include "tests/match/TestGames.h"
#include "tests/support/ScratchDir.h"

using namespace quintor::game;
using namespace quintor::match;

namespace {

// A game of a two-engine match with a few moves (the replay keeps them).
GameRecord Played(int number, GameResult result, GameEnd end = GameEnd::Five) {
    GameRecord r = quintor::match::Game(number, result, end);
    r.moves = {{10, 10}, {11, 11}, {10, 11}};
    r.moveMs = {5, 7, 9};
    return r;
}

ScheduleTag Tag(std::vector<std::string> names, int gamesPerPairing, Rules rules = {}) {
    ScheduleShape shape;
    shape.engines = static_cast<int>(names.size());
    shape.gamesPerPairing = gamesPerPairing;
    return ScheduleTag::Make(names, shape, "", rules);
}

// A report with the tally it reads, fed as the runner feeds it: the tally counts each game first.
struct Fed {
    Fed(const ScheduleTag& tag, int planned, HtmlReport::Settings settings = {},
        const std::optional<SprtParams>& sprt = std::nullopt)
        : tally(static_cast<int>(tag.engines.size())), report(tag, planned, tally, settings) {
        if (sprt) {
            tally.EnableSprt(*sprt);
        }
    }
    void Add(const GameRecord& record) {
        tally.Add(record);
        report.Add(record);
    }
    std::string Html() const { return report.Html(); }

    Tally tally;
    HtmlReport report;
};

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
    Fed report(Tag({evil, "<img src=x>"}, 4), 4);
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
    Fed report(Tag({"a", "b"}, 4, {Rule::Renju, 15}), 4);
    GameRecord timeout = Played(1, GameResult::OWins, GameEnd::Timeout);
    timeout.outcome.cause = "no move within 1000 ms";
    report.Add(timeout);
    GameRecord forbidden = Played(2, GameResult::OWins, GameEnd::Forbidden);  // b plays X
    forbidden.outcome.cause = "double-three";
    report.Add(forbidden);
    const std::string html = report.Html();
    EXPECT_NE(html.find("<li><b>a</b>, timeout: no move within 1000 ms</li>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("<li><b>b</b>, forbidden: 1 (double-three 1)</li>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("renju on 15&times;15"), std::string::npos);
    EXPECT_NE(html.find("\"board\":15"), std::string::npos);
}

// However many games are fed, the page replays a bounded number and says which; its size does
// not grow with the games.
TEST(HtmlReport, BoundedWhateverTheNumberOfGames) {
    const int planned = 4000;
    Fed report(Tag({"a", "b"}, planned), planned, {3, 50});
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
    Fed without(Tag({"a", "b"}, 8), 8);
    Fed with(Tag({"a", "b"}, 8), 8, {}, SprtParams{0, 50, 0.05, 0.05});
    for (int n = 1; n <= 8; ++n) {
        without.Add(Played(n, n % 2 == 1 ? GameResult::XWins : GameResult::OWins));
        with.Add(Played(n, n % 2 == 1 ? GameResult::XWins : GameResult::OWins));
    }
    EXPECT_NE(without.Html().find("\"sprt\":null"), std::string::npos);
    const std::string html = with.Html();
    EXPECT_NE(html.find("\"sprt\":{\"elo0\":0.0,\"elo1\":50.0,\"lower\":-2.94"), std::string::npos)
        << html;
    ASSERT_TRUE(with.report.GetTally().SprtTest().has_value());
}

// Everything the console's summary of a match says is on the page, number for number: the score,
// the Elo by games with its interval and LOS, the pentanomial counts, the Elo and nElo by pairs,
// their LOS, draw ratio and pairs ratio, and the sequential test's line (its LLR over the
// complete pairs only, the seventh game's pair being open). A bound that is infinite stays so in
// the chart's data, to be drawn to the edge.
TEST(HtmlReport, AMatchShowsEveryFigureOfTheSummary) {
    Fed fed(Tag({"a", "b"}, 8), 8, {}, SprtParams{0, 50, 0.05, 0.05});
    const GameResult results[] = {GameResult::XWins, GameResult::OWins, GameResult::XWins,
                                  GameResult::XWins, GameResult::Draw,  GameResult::OWins,
                                  GameResult::OWins};
    for (int n = 1; n <= 7; ++n) {
        fed.Add(Played(n, results[n - 1]));
        if (n == 1) {
            EXPECT_NE(fed.Html().find(R"("v":[[1.0,"inf","inf","inf")"), std::string::npos)
                << "a won game is +inf by games, its interval too";
        }
    }
    const std::string console = Summary(fed.tally, "a", "b", 8).Text(false);
    const std::string html = fed.Html();
    const auto onPage = [](std::string text) {
        for (std::size_t at; (at = text.find('-')) != std::string::npos;) {
            text.replace(at, 1, "&minus;");
        }
        return text;
    };
    std::smatch m;
    const struct {
        const char* console;  // a regular expression over the summary, its groups the figures
        const char* row;      // the row of the page's figures that shows them
    } figures[] = {
        {R"(Score of a vs b: (\d+) - (\d+) - (\d+))", "score"},
        {R"(Elo difference: (\S+) \+/- (\S+) \(95 % interval (\S+) to (\S+)\))", "elo-games"},
        {R"(Likelihood of superiority: (\S+ %))", "los-games"},
        {R"(Pairs of a: (LL \d+, LD \d+, WL\+DD \d+, WD \d+, WW \d+))", "pairs"},
        {R"(Pair Elo difference: (\S+) \+/- (\S+) \(95 % interval (\S+) to (\S+)\))",
         "elo-pairs"},
        {R"(nElo (\S+) \+/- (\S+))", "nelo"},
        {R"(Pair LOS: (\S+ %))", "los-pairs"},
        {R"(draw ratio (\S+ %))", "draws-pairs"},
        {R"(pairs ratio (\S+))", "pairs-ratio"},
        {R"(SPRT: (.*))", "sprt"},
    };
    for (const auto& f : figures) {
        SCOPED_TRACE(f.row);
        ASSERT_TRUE(std::regex_search(console, m, std::regex(f.console))) << console;
        const std::size_t at = html.find(std::string("<tr id=\"") + f.row + "\">");
        ASSERT_NE(at, std::string::npos) << html;
        const std::string row = html.substr(at, html.find("</tr>", at) - at);
        for (std::size_t g = 1; g < m.size(); ++g) {
            const std::string figure = HtmlText::Escape(m[g].str());
            EXPECT_TRUE(row.find(onPage(figure)) != std::string::npos ||
                        row.find(figure) != std::string::npos)
                << figure << " not in " << row;
        }
    }
    EXPECT_NE(console.find("LL 0, LD 0, WL+DD 1, WD 1, WW 1 (3 complete)"), std::string::npos)
        << "three complete pairs: " << console;
    EXPECT_EQ(html.find("round-robin"), std::string::npos) << "no tournament for a match";
    EXPECT_NE(html.find("<title>a vs b &ndash;"), std::string::npos);
}

// A lopsided tournament has no finite maximum-likelihood rating: the page fits with a prior,
// marks the engines that are unbounded without it and says why, and the title names the
// tournament with its engines.
TEST(HtmlReport, ALopsidedTournamentIsFittedWithAPrior) {
    const ScheduleTag tag = Tag({"a", "b", "c", "d"}, 2);
    Fed fed(tag, 12);
    int n = 0;
    for (int winner = 0; winner < 4; ++winner) {
        for (int loser = winner + 1; loser < 4; ++loser) {
            for (const bool winnerIsX : {true, false}) {
                GameRecord r = Played(++n, winnerIsX ? GameResult::XWins : GameResult::OWins);
                r.xEngine = winnerIsX ? winner : loser;
                r.oEngine = winnerIsX ? loser : winner;
                fed.Add(r);
            }
        }
    }
    const std::string html = fed.Html();
    const std::size_t table = html.find("<table id=\"standings\"");
    const std::string standings = html.substr(table, html.find("</table>", table) - table);
    EXPECT_EQ(standings.find("inf"), std::string::npos) << standings;
    EXPECT_EQ(Count(standings, "class=\"unbounded\">*</span>"), 4u) << standings;
    EXPECT_NE(html.find("gives +inf for <b>a</b>, <b>b</b> (every point against the engines "
                        "below); &minus;inf for <b>c</b>, <b>d</b> (no point against the engines "
                        "above)."),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<h1>Round-robin: a, b, c, d</h1>"), std::string::npos);
    EXPECT_NE(html.find("round-robin, 2 games per pairing"), std::string::npos);
}

// The warnings the console gives are on the page: games that repeat, an engine that never
// started, what engines were warned of in their games, and the caller's own (lines skipped);
// a page without any has no warning section.
TEST(HtmlReport, TheConsolesWarnings) {
    Fed quiet(Tag({"a", "b"}, 4), 4);
    quiet.Add(Played(1, GameResult::XWins));
    EXPECT_EQ(quiet.Html().find("id=\"warnings\""), std::string::npos);

    Fed fed(Tag({"a", "b"}, 4), 4);
    GameRecord spoilt = Played(1, GameResult::XWins);
    spoilt.warnings = {{1, 4, "left its exchange directory spoilt"}};
    fed.Add(spoilt);
    fed.Add(Played(2, GameResult::OWins));  // the same moves as game 1
    GameRecord dead = Played(3, GameResult::OWins, GameEnd::LaunchFailed);  // a as X
    dead.moves.clear();
    dead.outcome.cause = "no run permission";
    fed.Add(dead);
    fed.report.Warn("r.jsonl:9: not a game record");
    const std::string html = fed.Html();
    ASSERT_NE(html.find("id=\"warnings\""), std::string::npos);
    for (const std::string& warning :
         {std::string("1 of 3 games repeat an earlier game move for move"),
          std::string("<b>b</b> was warned 1 time, first in game 1: left its exchange directory "
                      "spoilt"),
          std::string("r.jsonl:9: not a game record")}) {
        EXPECT_NE(html.find(warning), std::string::npos) << warning << "\n" << html;
    }
    EXPECT_EQ(html.find("could not be started"), std::string::npos)
        << "a played its moves in games 1 and 2";

    Fed never(Tag({"a", "b"}, 4), 4);
    GameRecord first = Played(1, GameResult::XWins, GameEnd::LaunchFailed);  // b as O
    first.moves = {{10, 10}};
    first.moveMs = {3};
    first.outcome.cause = "no run permission";
    never.Add(first);
    EXPECT_NE(never.Html().find("<b>b</b> could not be started: no run permission (1 of its 1 "
                                "games lost so)"),
              std::string::npos)
        << never.Html();
}

// The live page is written at the first game, then at most once a second however fast the games
// come, and always at the end; a page that cannot be written is said once.
TEST(LiveReport, RewritesAtMostOnceASecondAndAtTheEnd) {
    ScratchDir dir;
    const std::string path = dir.Path() + "live.html";
    const ScheduleTag tag = Tag({"a", "b"}, 5);
    Tally tally(2);
    std::chrono::steady_clock::time_point now{};
    std::vector<std::string> warnings;
    LiveReport live(
        path, tag, 5, tally, {}, [&](const std::string& why) { warnings.push_back(why); },
        [&now] { return now; });
    const auto page = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const struct {
        int ms;          // when the game ends
        int shownGames;  // the games the page shows then
    } steps[] = {{0, 1}, {500, 1}, {999, 1}, {1000, 4}, {1900, 4}};
    for (int n = 1; n <= 5; ++n) {
        now = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(steps[n - 1].ms);
        const GameRecord game = Played(n, GameResult::XWins);
        tally.Add(game);
        ASSERT_TRUE(live.Finished(game));
        EXPECT_NE(page().find(std::to_string(steps[n - 1].shownGames) + " of 5 games"),
                  std::string::npos)
            << "after game " << n;
    }
    live.Ended();
    EXPECT_NE(page().find("5 of 5 games"), std::string::npos);
    EXPECT_TRUE(warnings.empty());

    Tally other(2);
    LiveReport lost(
        dir.Path() + "missing/live.html", tag, 5, other, {},
        [&](const std::string& why) { warnings.push_back(why); }, [&now] { return now; });
    for (int n = 1; n <= 3; ++n) {
        now += std::chrono::seconds(2);
        other.Add(Played(n, GameResult::XWins));
        EXPECT_TRUE(lost.Finished(Played(n, GameResult::XWins))) << "the run goes on";
    }
    lost.Ended();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("missing/live.html"), std::string::npos) << warnings[0];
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
