/*
 * Builds a match or tournament report as one HTML page. Add collects what the tally does not hold:
 * engine warnings, points for the progress chart and games to replay. Html then fits the ratings,
 * ranks the engines, has a method render each section from the tally, and hands the pieces to
 * ReportPage; Data packs the chart and replay figures as JSON for the page's script. Two engines
 * get head-to-head figures, more get ratings against the field and a crosstable. Names and reasons
 * are escaped where they enter the HTML, while the JSON takes them as valid UTF-8 without HTML
 * escapes.
 */
#include "match/report/HtmlReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cmdline/Escape.h"
#include "engine/FailureReason.h"
#include "match/report/HtmlText.h"
#include "match/report/NumberText.h"
#include "match/report/PairReport.h"
#include "match/report/ReportPage.h"
#include "match/report/SummaryText.h"
#include "match/stats/EloStats.h"
#include "match/stats/PairStats.h"
#include "match/stats/Standings.h"

namespace quintor::match {

namespace {

using nlohmann::json;
using NumberText::Fixed;
using NumberText::SignedElo;

// A figure for the script: a number, "inf" or "-inf" (JSON has no infinity), or null.
json Figure(std::optional<double> value) {
    // A NaN stands for a missing value in the series points, so it becomes null like an empty
    // optional. Infinities must be turned into text here, since the JSON library would write them
    // as null too and the sign would be lost.
    if (!value || std::isnan(*value)) {
        return nullptr;
    }
    if (std::isinf(*value)) {
        return *value > 0 ? "inf" : "-inf";
    }
    return *value;
}

// The text is put in as HTML, so callers escape names and reasons first; this lets them pass
// entities and nested tags.
std::string Cell(const std::string& text, const char* cls = nullptr) {
    return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + text +
           "</td>";
}

// An Elo figure as the page writes it: a true minus sign.
std::string Elo(double elo) {
    const std::string text = SignedElo(elo);
    return text[0] == '-' ? "&minus;" + text.substr(1) : text;
}

// "+17.4 &plusmn; 40.2 <small>(95 %: &minus;22.8 to +57.6)</small>"; where an end is infinite
// only the interval: "+338.0 <small>(95 %: +148.7 to +inf)</small>"; "&ndash;" for nothing.
std::string EloText(std::optional<double> elo, std::optional<double> low,
                    std::optional<double> high) {
    // The margin is half the width of the interval: from -22.8 to 57.6 is 80.4 wide, which gives
    // 40.2. An infinite Elo is returned alone, without an interval.
    if (!elo) {
        return "&ndash;";
    }
    std::string text = Elo(*elo);
    if (std::isinf(*elo) || !low || !high) {
        return text;
    }
    if (std::isfinite(*low) && std::isfinite(*high)) {
        text += " &plusmn; " + Fixed("%.1f", (*high - *low) / 2);
    }
    return text + " <small>(95 %: " + Elo(*low) + " to " + Elo(*high) + ")</small>";
}

std::string Percent(double share) {
    return Fixed("%.1f", 100.0 * share) + " %";
}

// An engine or pairing without games shows a dash, which also keeps the division from running with
// 0.
std::string Percent(double points, int games) {
    return games == 0 ? "&ndash;" : Percent(points / games);
}

std::string PointsText(double points) {
    // Whole scores drop the decimal and half points keep it: 12 and 12.5.
    return Fixed(points == std::floor(points) ? "%.0f" : "%.1f", points);
}

// The file name of a path as given, without its folders.
std::string BaseName(const std::string& path) {
    // Both kinds of slash count as separators on any system, because a record may have been
    // written on another one. A path that ends in a slash gives an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Row(const std::string& label, const std::string& value, const char* id = nullptr) {
    return std::string("<tr") + (id ? std::string(" id=\"") + id + "\"" : "") + "><th>" + label +
           "</th><td>" + value + "</td></tr>\n";
}

}  // namespace

// m_series and m_replays take their sizes from m_settings, not from the moved-from parameter, so
// m_settings has to be declared before them. m_engineWarned gets one entry per engine, in the
// order of the tag, and is indexed by engine number.
HtmlReport::HtmlReport(const ScheduleTag& tag, int plannedGames, const Tally& tally,
                       Settings settings)
    : m_tag(tag),
      m_planned(plannedGames),
      m_settings(std::move(settings)),
      m_tally(tally),
      m_series(m_settings.seriesPoints),
      m_replays(m_settings.replayEach),
      m_engineWarned(tag.engines.size()) {}

// The record is not counted into the tally here. The chart point is read from the tally as it
// stands, so it covers this game only when the tally has taken the record first.
void HtmlReport::Add(const GameRecord& record) {
    // The first record that names an openings file decides the name for the whole report. It is
    // made valid UTF-8 at once because it later goes into the JSON, whose dump throws on broken
    // UTF-8.
    if (m_openingsFile.empty()) {
        m_openingsFile = cmdline::Escape::ValidUtf8(record.openingsFile);
    }
    for (const EngineWarning& warning : record.warnings) {
        // Side 0 is X. The record's engine numbers must already be set from the schedule, or the
        // warning lands on the wrong engine.
        EngineWarnings& warned = m_engineWarned[warning.side == 0 ? record.xEngine : record.oEngine];
        // The count is tested before it is raised, so only the engine's first warning leaves its
        // game and text; later ones just add to the count.
        if (warned.count++ == 0) {
            warned.firstGame = record.game;
            warned.first = warning.text;
        }
    }
    m_replays.Add(record);
    if (m_series.Wants(m_tally.Finished())) {
        m_series.Add(PointNow());
    }
}

// The layout of the values depends on the number of engines. With two it is score, Elo, low end,
// high end and, when a sequential test runs, its log-likelihood ratio, all for engine 0. Otherwise
// it is one share of points per engine, in tag order. The page's script gets these by position, so
// a new value belongs at the end.
ThinnedSeries::Point HtmlReport::PointNow() const {
    ThinnedSeries::Point point{m_tally.Finished(), {}};
    const int engines = m_tally.Engines();
    if (engines != 2) {
        for (int e = 0; e < engines; ++e) {
            const int games = m_tally.Games(e);
            // An engine that has not played yet is drawn at an even score, since 0 points of 0
            // games has no share.
            point.values.push_back(games == 0 ? 0.5 : m_tally.Points(e) / games);
        }
        return point;
    }
    const Tally::HeadToHead& score = m_tally.Versus(0, 1);
    const EloStats stats(score.wins, score.losses, score.draws);
    // The point holds plain doubles, so a missing estimate travels as NaN until Figure turns it
    // into null.
    const auto value = [](std::optional<double> v) { return v ? *v : std::nan(""); };
    point.values = {stats.Score(), value(stats.Elo()), value(stats.EloLow()),
                    value(stats.EloHigh())};
    if (const std::optional<Sprt>& sprt = m_tally.SprtTest()) {
        point.values.push_back(sprt->Llr(m_tally.Pairs()));
    }
    return point;
}

std::string HtmlReport::Html() const {
    const Standings standings(m_tally, m_tag.engines, m_planned);
    Ratings ratings{standings.Fit(), std::nullopt};
    // The second fit is made only for more than two engines and only when the plain one leaves a
    // rating unbounded. Its presence is what switches the tables, the note and the chart to the
    // prior's figures and their marks.
    if (m_tally.Engines() > 2 && !ratings.plain.Bounded()) {
        ratings.withPrior = standings.Fit(kPriorDraws);
    }
    // The order comes from the plain fit even where the prior's ratings are the ones shown. This
    // one list is passed to all the tables, so their rows agree.
    const std::vector<int> ranked = standings.Ranked(ratings.plain);
    const bool match = m_tally.Engines() == 2;
    ReportPage::Sections sections;
    sections.title = Title();
    sections.meta = Meta();
    sections.warnings = Warnings();
    sections.standings = (match ? MatchFigures() : std::string()) +
                         StandingsTable(ranked, ratings) +
                         (match ? std::string() : RatingNote(ranked, ratings) + Crosstable(ranked));
    sections.eloNote =
        match ? "The difference of " + HtmlText::Escape(m_tag.engines[0]) + " over " +
                    HtmlText::Escape(m_tag.engines[1]) +
                    ", head-to-head: from the games, and from the colour-swapped pairs (the "
                    "pentanomial counts, which take the pairs' correlation into account)."
              : std::string("Each engine's Elo relative to the field (their mean is 0), fitted "
                            "over all games at once.");
    sections.failures = FailureTable(ranked);
    sections.times = MoveTimeTable(ranked);
    sections.replayNote = ReplayNote();
    // A browser does not decode entities inside a script element, so HTML escaping would corrupt
    // the data; the JSON gets its own treatment instead.
    sections.dataJson = HtmlText::ScriptSafeJson(Data(ranked, ratings));
    return ReportPage::Page(sections);
}

// Up to four engines are listed by name; from five on the title gives only their number, which
// keeps it short.
std::string HtmlReport::Title() const {
    const std::vector<std::string>& names = m_tag.engines;
    if (names.size() == 2) {
        return HtmlText::Escape(names[0]) + " vs " + HtmlText::Escape(names[1]);
    }
    std::string kind = TournamentName(m_tag.shape.kind);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold. So round-robin becomes Round-robin.
    kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
    if (names.size() > 4) {
        return kind + " of " + std::to_string(names.size()) + " engines";
    }
    std::string out = kind + ": ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += (i == 0 ? "" : ", ") + HtmlText::Escape(names[i]);
    }
    return out;
}

// The tournament's kind and its games per pairing are given only for more than two engines, and
// rounds only when there is more than one.
std::string HtmlReport::Meta() const {
    std::string out = std::to_string(m_tally.Finished()) + " of " + std::to_string(m_planned) +
                      " games, " + game::RuleName(m_tag.rules.rule) + " on " +
                      std::to_string(m_tag.rules.size) + "&times;" +
                      std::to_string(m_tag.rules.size);
    if (m_tag.engines.size() > 2) {
        const ScheduleShape& shape = m_tag.shape;
        out += std::string(", ") + TournamentName(shape.kind) + ", " +
               std::to_string(shape.gamesPerPairing) + " games per pairing" +
               (shape.rounds > 1 ? " in each of " + std::to_string(shape.rounds) + " rounds" : "");
    }
    if (m_tag.openings.empty()) {
        return out + ", no openings";
    }
    // The file by its name; its fingerprint (which openings, in which order) on hover.
    const std::string title = HtmlText::Escape(
        (m_openingsFile.empty() ? std::string() : m_openingsFile + ": ") + m_tag.openings);
    // Without a file name the part of the fingerprint before its first comma is shown. If it has
    // no comma, find returns npos and substr keeps the whole text.
    const std::string shown = m_openingsFile.empty()
                                  ? m_tag.openings.substr(0, m_tag.openings.find(','))
                                  : BaseName(m_openingsFile);
    return out + ", openings from <span id=\"openings\" class=\"hint\" title=\"" + title + "\">" +
           HtmlText::Escape(shown) + "</span>";
}

// The items are finished HTML: each piece of outside text is escaped as it is added, and the loop
// at the end only wraps them. Repeated games come first, then each engine's own troubles, then the
// caller's warnings. With nothing to warn of, the result is empty.
std::string HtmlReport::Warnings() const {
    std::vector<std::string> items;
    if (const int repeats = m_tally.Repeats(); repeats > 0) {
        items.push_back(HtmlText::Escape(
            SummaryText::RepeatWarning(repeats, m_tally.Finished(), !m_tag.openings.empty())));
    }
    for (int e = 0; e < m_tally.Engines(); ++e) {
        const std::string name = "<b>" + HtmlText::Escape(m_tag.engines[e]) + "</b>";
        // As the console says at once of an engine that never started.
        const int failedStarts = m_tally.Failures(e, game::GameEnd::LaunchFailed);
        // Both conditions are needed: an engine that failed to launch in some games but has moves
        // in others did start, and its failures show in the failure table alone.
        if (failedStarts > 0 && m_tally.Times(e).moves == 0) {
            items.push_back(
                name + " could not be started: " +
                HtmlText::Escape(
                    m_tally.FirstReasons(e)[static_cast<int>(game::GameEnd::LaunchFailed)]) +
                " (" + std::to_string(failedStarts) + " of its " +
                std::to_string(m_tally.Games(e)) +
                " games lost so); check it with <code>quintor-doctor</code>");
        }
        const EngineWarnings& warned = m_engineWarned[e];
        if (warned.count > 0) {
            items.push_back(name + " was warned " + std::to_string(warned.count) +
                            (warned.count == 1 ? " time" : " times") + ", first in game " +
                            std::to_string(warned.firstGame) + ": " +
                            HtmlText::Escape(warned.first));
        }
    }
    for (const std::string& warning : m_callerWarnings) {
        items.push_back(HtmlText::Escape(warning));
    }
    std::string out;
    for (const std::string& item : items) {
        out += "<li>" + item + "</li>\n";
    }
    return out;
}

// Works only for two engines, and all its figures are seen from engine 0: a win is a win of the
// first name in the tag.
std::string HtmlReport::MatchFigures() const {
    const std::string e1 = HtmlText::Escape(m_tag.engines[0]);
    const Tally::HeadToHead& score = m_tally.Versus(0, 1);
    const EloStats games(score.wins, score.losses, score.draws);
    std::string out = "<table id=\"figures\" class=\"figures\"><tbody>\n";
    out += Row("Score of " + e1,
               std::to_string(score.wins) + " &ndash; " + std::to_string(score.losses) +
                   " &ndash; " + std::to_string(score.draws) +
                   " <small>(wins &ndash; losses &ndash; draws)</small>, " +
                   Percent(score.Points(), score.Games()),
               "score");
    std::string elo = EloText(games.Elo(), games.EloLow(), games.EloHigh());
    // EloText gives an infinite figure without an interval, so the reason is added here: plus
    // infinity for every point scored, minus infinity for none.
    if (games.Elo() && std::isinf(*games.Elo())) {
        elo += " <small>(" + e1 + (*games.Elo() > 0 ? " scored every point" : " scored no point") +
               ": no finite estimate)</small>";
    }
    out += Row("Elo difference, head-to-head, by games", elo, "elo-games");
    out += Row("Likelihood of superiority, by games",
               games.Los() ? Percent(*games.Los()) : std::string("none (no decisive game)"),
               "los-games");
    out += Row("Draw ratio, by games", Percent(score.draws, score.Games()), "draws-games");
    const Pentanomial& pairs = m_tally.Pairs();
    const auto& c = pairs.counts;
    // The five counts are indexed by the pair's result for engine 0, in half points: 0 for two
    // losses, 4 for two wins. Index 2 holds a win with a loss and two draws together, since both
    // make one point.
    out += Row("Pairs of " + e1,
               "LL " + std::to_string(c[0]) + ", LD " + std::to_string(c[1]) + ", WL+DD " +
                   std::to_string(c[2]) + ", WD " + std::to_string(c[3]) + ", WW " +
                   std::to_string(c[4]) + " <small>(" + std::to_string(pairs.Pairs()) +
                   " complete)</small>",
               "pairs");
    // The rows below read the pair Elo and the draw ratio without testing that they are there, and
    // so rely on at least one complete pair.
    if (pairs.Pairs() > 0) {
        const PairStats s(pairs);
        std::string pairElo = EloText(s.Elo(), s.EloLow(), s.EloHigh());
        if (std::isinf(*s.Elo())) {
            pairElo += " <small>(" + e1 + (*s.Elo() > 0 ? " won" : " lost") +
                       " every pair: no finite estimate)</small>";
        } else if (!s.EloMargin()) {
            // When all pairs have the same score there is no spread to estimate an error from. If
            // that score is neither 0 nor 2 points, the Elo is finite but has no margin, and the
            // row says why.
            pairElo += " <small>(every pair scored the same: no interval)</small>";
        }
        out += Row("Elo difference, head-to-head, by pairs", pairElo, "elo-pairs");
        // The margin is read on the strength of the estimate alone, so the two must be present
        // together.
        if (s.NormalizedElo()) {
            out += Row("Normalized Elo (nElo), by pairs",
                       Elo(*s.NormalizedElo()) + " &plusmn; " +
                           Fixed("%.1f", *s.NormalizedEloMargin()),
                       "nelo");
        }
        out += Row("Likelihood of superiority, by pairs",
                   s.Los() ? Percent(*s.Los()) : std::string("none (every pair scored the same)"),
                   "los-pairs");
        out += Row("Draw ratio, by pairs <small>(even pairs)</small>", Percent(*s.DrawRatio()),
                   "draws-pairs");
        const std::optional<double> ratio = s.PairsRatio();
        // The ratio has three forms: absent, infinite and finite. The first two are written as
        // words, so only a finite number reaches the format.
        out += Row("Pairs ratio <small>(won / lost)</small>",
                   !ratio                 ? std::string("none")
                   : std::isinf(*ratio) ? std::string("inf")
                                          : Fixed("%.2f", *ratio),
                   "pairs-ratio");
    }
    if (const std::optional<Sprt>& sprt = m_tally.SprtTest()) {
        // The console's own line, so that the two cannot say different things.
        std::string line = PairReport::SprtLine(*sprt, m_tally.SprtDecision(),
                                                m_tally.DecidingLlr(), m_tally.DecidedAt(),
                                                sprt->Llr(m_tally.Pairs()));
        // The row's label takes the place of the line's first word, so the text is cut after the
        // first space, and its last character goes too. With no space in it, npos + 1 wraps to 0
        // and the line stays whole.
        line = line.substr(line.find(' ') + 1);
        line.pop_back();
        out += Row("SPRT", HtmlText::Escape(line), "sprt");
    }
    return out + "</tbody></table>\n";
}

std::string HtmlReport::StandingsTable(const std::vector<int>& ranked,
                                       const Ratings& ratings) const {
    // With two engines the Elo column is left out, because the figures table above already gives
    // their difference.
    const bool field = m_tally.Engines() > 2;
    std::string out =
        "<table id=\"standings\"><thead><tr><th>#</th><th class=\"name\">Engine</th><th>Games</th>"
        "<th>Points</th><th>Score</th>" +
        std::string(field ? "<th>Elo vs the field (95 %)</th>" : "") + "</tr></thead><tbody>\n";
    int rank = 0;
    for (const int e : ranked) {
        out += "<tr>" + Cell(std::to_string(++rank)) +
               Cell(HtmlText::Escape(m_tag.engines[e]), "name") +
               Cell(std::to_string(m_tally.Games(e))) + Cell(PointsText(m_tally.Points(e))) +
               Cell(Percent(m_tally.Points(e), m_tally.Games(e)));
        if (field) {
            const RatingFit::Rating& r = ratings.Shown().Ratings()[e];
            const RatingFit::Rating& plain = ratings.plain.Ratings()[e];
            // The star marks just the engines whose plain rating is missing or infinite. The
            // others also show the prior's rating here, but without a star. Data repeats this
            // condition for the chart, so change both together.
            const bool unbounded = ratings.withPrior && !(plain.elo && std::isfinite(*plain.elo));
            out += Cell(EloText(r.elo, r.low, r.high) +
                            (unbounded ? " <span class=\"unbounded\">*</span>" : ""),
                        "elo");
        }
        out += "</tr>\n";
    }
    return out + "</tbody></table>\n";
}

// Explains the stars of the standings table. Without the second fit a short note on the method is
// enough; otherwise the engines are sorted into groups by why the plain fit has no finite rating
// for them.
std::string HtmlReport::RatingNote(const std::vector<int>& ranked, const Ratings& ratings) const {
    if (!ratings.withPrior) {
        return "<p class=\"note\">Elo: the maximum-likelihood fit over all games, relative to "
               "the field's mean.</p>\n";
    }
    // The engines without a finite rating, by why: +inf, -inf, none.
    std::string which[3];
    for (const int e : ranked) {
        const RatingFit::Rating& r = ratings.plain.Ratings()[e];
        // Engines with a finite rating need no explanation, and one that has not played is left
        // out rather than listed as having no rating.
        if (m_tally.Games(e) == 0 || (r.elo && std::isfinite(*r.elo))) {
            continue;
        }
        // Index 2 is for no rating at all, 0 for plus infinity, 1 for minus infinity. The order
        // must match the sentences in why.
        std::string& group = which[!r.elo ? 2 : *r.elo > 0 ? 0 : 1];
        group += (group.empty() ? "<b>" : ", <b>") + HtmlText::Escape(m_tag.engines[e]) + "</b>";
    }
    const char* const why[3] = {
        "+inf for %s (every point against the engines below)",
        "&minus;inf for %s (no point against the engines above)",
        "no rating for %s (the rest split into groups, one of which never scored against another)"};
    std::string said;
    for (int k = 0; k < 3; ++k) {
        if (!which[k].empty()) {
            // The names replace the placeholder by cutting the sentence around it, and at + 2
            // skips its two characters. No printf is involved, so a percent sign in an engine's
            // name does no harm, but each sentence must keep its placeholder.
            const std::string text = why[k];
            const std::size_t at = text.find("%s");
            said += (said.empty() ? "" : "; ") + text.substr(0, at) + which[k] + text.substr(at + 2);
        }
    }
    return "<p class=\"note\" id=\"rating-note\"><span class=\"unbounded\">*</span> Unbounded: "
           "the maximum-likelihood fit (the console's standings) gives " +
           said + ". So the ratings here are fitted with a prior of " +
           std::to_string(kPriorDraws) +
           " virtual draw in each pairing that met, which keeps them finite and in the order of "
           "the scores; read them as a lower bound of the distances.</p>\n";
}

std::string HtmlReport::Crosstable(const std::vector<int>& order) const {
    std::string out =
        "<h3>Crosstable</h3><p class=\"note\">Points of the row's engine against "
        "the column's, with its wins &ndash; losses &ndash; draws.</p>\n"
        "<table id=\"crosstable\"><thead><tr><th class=\"name\">Engine</th>";
    // Columns carry only the rank number, the same one that begins the engine's row, and show the
    // name on hover. Rows and columns both run over the same order, which keeps the diagonal
    // straight.
    for (std::size_t k = 0; k < order.size(); ++k) {
        out += "<th title=\"" + HtmlText::Escape(m_tag.engines[order[k]]) + "\">" +
               std::to_string(k + 1) + "</th>";
    }
    out += "</tr></thead><tbody>\n";
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int e = order[k];
        out += "<tr>" +
               Cell(std::to_string(k + 1) + ". " + HtmlText::Escape(m_tag.engines[e]), "name");
        for (const int o : order) {
            const Tally::HeadToHead& h = m_tally.Versus(e, o);
            // The diagonal stays blank, and a pairing that has not met yet shows a dash rather
            // than 0/0.
            out += e == o || h.Games() == 0
                       ? Cell(e == o ? "" : "&ndash;", "self")
                       : Cell(PointsText(h.Points()) + "/" + std::to_string(h.Games()) +
                              "<br><small>" + std::to_string(h.wins) + "&ndash;" +
                              std::to_string(h.losses) + "&ndash;" + std::to_string(h.draws) +
                              "</small>");
        }
        out += "</tr>\n";
    }
    return out + "</tbody></table>\n";
}

std::string HtmlReport::FailureTable(const std::vector<int>& ranked) const {
    // As on the console, the memory column only where an engine lost by its memory limit.
    const bool memory = std::any_of(ranked.begin(), ranked.end(), [this](int e) {
        return m_tally.Failures(e, game::GameEnd::Memory) > 0;
    });
    // Head and rows both ask this test, so a hidden column is skipped in both and the cells stay
    // under their headings.
    const auto shown = [memory](game::GameEnd end) {
        return end != game::GameEnd::Memory || memory;
    };
    std::string out = "<table id=\"failures\"><thead><tr><th class=\"name\">Engine</th>";
    for (const game::GameEnd end : SummaryText::kFailureKinds) {
        out += shown(end) ? "<th>" + std::string(game::EndName(end)) + "</th>" : "";
    }
    const bool renju = m_tag.rules.rule == game::Rule::Renju;
    out += std::string(renju ? "<th>forbidden</th>" : "") + "</tr></thead><tbody>\n";
    std::string reasons;
    for (const int e : ranked) {
        const std::string name = HtmlText::Escape(m_tag.engines[e]);
        out += "<tr>" + Cell(name, "name");
        for (const game::GameEnd end : SummaryText::kFailureKinds) {
            if (!shown(end)) {
                continue;
            }
            const int count = m_tally.Failures(e, end);
            out += Cell(std::to_string(count), count > 0 ? "bad" : nullptr);
            // The reasons are gathered in the same pass as the counts but kept apart, to be listed
            // below the table. The array is indexed by the numeric value of the ending, and an
            // ending that came without a reason is only counted.
            const std::string& reason = m_tally.FirstReasons(e)[static_cast<int>(end)];
            if (count > 0 && !reason.empty()) {
                reasons += "<li><b>" + name + "</b>, " + game::EndName(end) + ": " +
                           HtmlText::Escape(reason) + "</li>\n";
            }
        }
        if (renju) {
            // As the console's "Forbidden moves": how many, and how many of each cause.
            int total = 0;
            std::string causes;
            // A forbidden move without a recorded cause counts in the total but is not named. Two
            // of one cause and one without give a total of 3, with only the 2 spelled out in
            // brackets.
            for (const auto& [cause, count] : m_tally.ForbiddenMoves(e)) {
                total += count;
                if (!cause.empty()) {
                    causes += (causes.empty() ? "" : ", ") + HtmlText::Escape(cause) + " " +
                              std::to_string(count);
                }
            }
            out += Cell(std::to_string(total), total > 0 ? "bad" : nullptr);
            if (total > 0) {
                reasons += "<li><b>" + name + "</b>, forbidden: " + std::to_string(total) +
                           (causes.empty() ? "" : " (" + causes + ")") + "</li>\n";
            }
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
    if (!reasons.empty()) {
        out += "<p class=\"note\">The first reason of each kind:</p><ul id=\"reasons\">\n" +
               reasons + "</ul>\n";
    }
    return out;
}

std::string HtmlReport::MoveTimeTable(const std::vector<int>& ranked) const {
    // One row per engine: its moves' times, its limit per move and how many went past it (where
    // the records give the limits), and the most memory it held in a game.
    std::string out =
        "<table id=\"times\"><thead><tr><th class=\"name\">Engine</th><th>Moves</th>"
        "<th>Mean</th><th>Longest</th><th>Limit</th><th>Past the limit</th><th>Peak memory</th>"
        "</tr></thead><tbody>\n";
    for (const int e : ranked) {
        const Tally::MoveTimes& t = m_tally.Times(e);
        // The cast keeps the fraction until the format rounds it: 800 ms over 3 moves prints 267
        // ms, where whole-number division would give 266. An engine without moves gets a dash,
        // which avoids dividing by 0.
        const std::string mean =
            t.moves == 0 ? "&ndash;"
                         : Fixed("%.0f", static_cast<double>(t.totalMs) / t.moves) + " ms";
        out += "<tr>" + Cell(HtmlText::Escape(m_tag.engines[e]), "name") +
               Cell(std::to_string(t.moves)) + Cell(mean) +
               Cell(t.moves == 0 ? "&ndash;" : std::to_string(t.longestMs) + " ms") +
               Cell(t.LimitsKnown() ? SummaryText::LimitText(t) : "&ndash;") +
               Cell(t.LimitsKnown() ? std::to_string(t.overLimit) : "&ndash;") +
               Cell(t.peakMemory > 0 ? engine::FailureReason::Bytes(t.peakMemory) : "&ndash;") +
               "</tr>\n";
    }
    return out + "</tbody></table>\n";
}

std::string HtmlReport::ReplayNote() const {
    const int seen = m_replays.Seen();
    const int each = m_replays.Each();
    // While the games seen fit into both halves, none has been dropped. With 50 at each end, 100
    // games all replay; at 101 the note names the first 50 and the last 50.
    if (seen <= 2 * each) {
        return "All " + std::to_string(seen) + " games replay.";
    }
    return "Of " + std::to_string(seen) + " games, the first " + std::to_string(each) +
           " and the last " + std::to_string(each) + " replay.";
}

// The script reads this object by its keys, so a renamed key has to change on both sides. Engines
// are referred to by their position in the engines array throughout.
std::string HtmlReport::Data(const std::vector<int>& ranked, const Ratings& ratings) const {
    // x and v run in parallel: the number of finished games at a point, and the values PointNow
    // gave for it.
    json series = {{"stride", m_series.Stride()}, {"x", json::array()}, {"v", json::array()}};
    auto addPoint = [&series](const ThinnedSeries::Point& point) {
        series["x"].push_back(point.x);
        json values = json::array();
        for (const double v : point.values) {
            values.push_back(Figure(v));
        }
        series["v"].push_back(std::move(values));
    };
    for (const ThinnedSeries::Point& point : m_series.Points()) {
        addPoint(point);
    }
    // The thinned series may end before the latest game. A point for the present state is added
    // unless the last one kept already stands at that number of games, so no point appears twice.
    if (m_tally.Finished() > 0 &&
        (m_series.Points().empty() || m_series.Points().back().x != m_tally.Finished())) {
        addPoint(PointNow());  // the latest games always show
    }
    // The rows of the Elo chart: two engines: the head-to-head difference by games and by
    // pairs; more: each engine against the field.
    json rows = json::array();
    if (m_tally.Engines() == 2) {
        const Tally::HeadToHead& score = m_tally.Versus(0, 1);
        const EloStats games(score.wins, score.losses, score.draws);
        rows.push_back({{"label", "by games"},
                        {"color", 0},
                        {"elo", Figure(games.Elo())},
                        {"low", Figure(games.EloLow())},
                        {"high", Figure(games.EloHigh())}});
        // The second row needs a complete pair, as there is no pair estimate before that.
        if (m_tally.Pairs().Pairs() > 0) {
            const PairStats pairs(m_tally.Pairs());
            rows.push_back({{"label", "by pairs"},
                            {"color", 2},
                            {"elo", Figure(pairs.Elo())},
                            {"low", Figure(pairs.EloLow())},
                            {"high", Figure(pairs.EloHigh())}});
        }
    } else {
        for (const int e : ranked) {
            const RatingFit::Rating& r = ratings.Shown().Ratings()[e];
            const RatingFit::Rating& plain = ratings.plain.Ratings()[e];
            // The colour goes by engine number, not by rank, so an engine keeps its colour when
            // the order changes. The name must be valid UTF-8, because dump throws on anything
            // else.
            rows.push_back({{"label", cmdline::Escape::ValidUtf8(m_tag.engines[e])},
                            {"color", e},
                            {"elo", Figure(r.elo)},
                            {"low", Figure(r.low)},
                            {"high", Figure(r.high)},
                            {"prior", ratings.withPrior && !(plain.elo && std::isfinite(*plain.elo))}});
        }
    }
    json replay = json::array();
    for (const GameRecord* record : m_replays.Kept()) {
        json moves = json::array();
        for (const game::CellPos& move : record->moves) {
            // Two numbers in braces become a two-element array, so a move reads as column, then
            // row.
            moves.push_back({move.x, move.y});
        }
        // The result and ending are sent as their texts, so the script needs no table of the enum
        // values. The cause comes from outside and is made valid UTF-8 like the names.
        replay.push_back({{"game", record->game},
                          {"x", record->xEngine},
                          {"o", record->oEngine},
                          {"result", game::ResultText(record->Result())},
                          {"end", game::EndName(record->outcome.end)},
                          {"reason", cmdline::Escape::ValidUtf8(record->outcome.cause)},
                          {"opening", record->opening},
                          {"openingMoves", record->openingMoves},
                          {"moves", std::move(moves)},
                          {"ms", record->moveMs}});
    }
    const std::string eloTitle =
        m_tally.Engines() == 2
            ? "Elo difference of " + cmdline::Escape::ValidUtf8(m_tag.engines[0]) +
                  ", head-to-head, with its 95 % interval"
            : std::string("Elo relative to the field, with its 95 % interval") +
                  (ratings.withPrior ? " (fitted with a prior, *: unbounded without it)" : "");
    // The series, rows and replay are moved in, so they must be complete by now and are empty
    // afterwards. The sprt member starts as null and stays so when no sequential test runs.
    json data = {{"engines", json::array()},
                 {"board", m_tag.rules.size},
                 {"rule", game::RuleName(m_tag.rules.rule)},
                 {"planned", m_planned},
                 {"games", m_tally.Finished()},
                 {"openingsFile", BaseName(m_openingsFile)},
                 {"series", std::move(series)},
                 {"eloTitle", eloTitle},
                 {"ratings", std::move(rows)},
                 {"replay", std::move(replay)},
                 {"sprt", nullptr}};
    // The names go in tag order, the order that the x, o and color numbers above refer to; sorting
    // them by rank would mix up the engines.
    for (const std::string& name : m_tag.engines) {
        data["engines"].push_back(cmdline::Escape::ValidUtf8(name));
    }
    if (const std::optional<Sprt>& sprt = m_tally.SprtTest()) {
        data["sprt"] = {{"lower", sprt->LowerBound()},
                        {"upper", sprt->UpperBound()},
                        {"elo0", sprt->Params().elo0},
                        {"elo1", sprt->Params().elo1}};
    }
    return data.dump();
}

}  // namespace quintor::match
