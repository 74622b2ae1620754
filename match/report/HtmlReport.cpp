#include "match/report/HtmlReport.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "cmdline/Escape.h"
#include "engine/FailureReason.h"
#include "match/report/HtmlText.h"
#include "match/report/NumberText.h"
#include "match/report/ReportPage.h"
#include "match/report/SummaryText.h"
#include "match/stats/EloStats.h"
#include "match/stats/Standings.h"

namespace quintor::match {

namespace {

using nlohmann::json;

// A figure for the script: a number, "inf" or "-inf" (JSON has no infinity), or null.
json Figure(std::optional<double> value) {
    if (!value) {
        return nullptr;
    }
    if (std::isinf(*value)) {
        return *value > 0 ? "inf" : "-inf";
    }
    return *value;
}

std::string Cell(const std::string& text, const char* cls = nullptr) {
    return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + text +
           "</td>";
}

// "+17.4 &plusmn; 40.2", or the parts there are.
std::string EloText(std::optional<double> elo, std::optional<double> low,
                    std::optional<double> high) {
    if (!elo) {
        return "&ndash;";
    }
    std::string text = NumberText::SignedElo(*elo);
    const std::optional<double> margin = EloStats::Margin(low, high);
    if (margin && !std::isinf(*elo)) {
        text += std::isinf(*margin) ? " &plusmn; inf"
                                    : " &plusmn; " + NumberText::Fixed("%.1f", *margin);
    }
    return text;
}

std::string Percent(double points, int games) {
    return games == 0 ? "&ndash;" : NumberText::Fixed("%.1f", 100.0 * points / games) + " %";
}

std::string PointsText(double points) {
    return NumberText::Fixed(points == std::floor(points) ? "%.0f" : "%.1f", points);
}

}  // namespace

HtmlReport::HtmlReport(const ScheduleTag& tag, int plannedGames, const Tally& tally,
                       Settings settings)
    : m_tag(tag),
      m_planned(plannedGames),
      m_settings(std::move(settings)),
      m_tally(tally),
      m_series(m_settings.seriesPoints),
      m_replays(m_settings.replayEach) {
    m_forbidden.resize(tag.engines.size());
}

void HtmlReport::Add(const GameRecord& record) {
    if (record.outcome.end == game::GameEnd::Forbidden) {
        Forbidden& forbidden = m_forbidden[record.xEngine];
        if (forbidden.count++ == 0) {
            forbidden.firstCause = record.outcome.cause;
        }
    }
    m_replays.Add(record);
    if (m_series.Wants(m_tally.Finished())) {
        m_series.Add(PointNow());
    }
}

ThinnedSeries::Point HtmlReport::PointNow() const {
    ThinnedSeries::Point point{m_tally.Finished(), {}};
    const int engines = m_tally.Engines();
    if (engines != 2) {
        for (int e = 0; e < engines; ++e) {
            const int games = m_tally.Games(e);
            point.values.push_back(games == 0 ? 0.5 : m_tally.Points(e) / games);
        }
        return point;
    }
    const Tally::HeadToHead& score = m_tally.Versus(0, 1);
    const EloStats stats(score.wins, score.losses, score.draws);
    const auto finite = [](std::optional<double> v) {
        return v && std::isfinite(*v) ? *v : std::nan("");
    };
    point.values = {stats.Score(), finite(stats.Elo()), finite(stats.EloLow()),
                    finite(stats.EloHigh())};
    if (const std::optional<Sprt>& sprt = m_tally.SprtTest()) {
        point.values.push_back(sprt->Llr(m_tally.Pairs()));
    }
    return point;
}

std::string HtmlReport::Html() const {
    const Standings standings(m_tally, m_tag.engines, m_planned);
    const RatingFit fit = standings.Fit();
    const std::vector<int> ranked = standings.Ranked(fit);
    return ReportPage::Page(
        m_tag.engines.size() == 2
            ? HtmlText::Escape(m_tag.engines[0]) + " vs " + HtmlText::Escape(m_tag.engines[1])
            : std::to_string(m_tag.engines.size()) + " engines",
        Heading(), StandingsTable(ranked, fit) + Crosstable(ranked), FailureTable(), ReplayNote(),
        HtmlText::ScriptSafeJson(Data(ranked, fit)));
}

std::string HtmlReport::Heading() const {
    std::string out = "<p class=\"meta\">" + std::to_string(m_tally.Finished()) + " of " +
                      std::to_string(m_planned) + " games, " + game::RuleName(m_tag.rules.rule) +
                      " on " + std::to_string(m_tag.rules.size) + "&times;" +
                      std::to_string(m_tag.rules.size) + ", " + TournamentName(m_tag.shape.kind) +
                      ", " +
                      (m_tag.openings.empty() ? std::string("no openings")
                                              : "openings: " + HtmlText::Escape(m_tag.openings)) +
                      "</p>\n";
    if (m_tally.Engines() != 2) {
        return out;
    }
    const Tally::HeadToHead& score = m_tally.Versus(0, 1);
    const EloStats stats(score.wins, score.losses, score.draws);
    out += "<p class=\"score\">Score of <b>" + HtmlText::Escape(m_tag.engines[0]) +
           "</b>: " + std::to_string(score.wins) + " &ndash; " + std::to_string(score.losses) +
           " &ndash; " + std::to_string(score.draws) + " (wins &ndash; losses &ndash; draws), " +
           Percent(score.Points(), score.Games()) + "; Elo difference " +
           EloText(stats.Elo(), stats.EloLow(), stats.EloHigh());
    if (const std::optional<Sprt>& sprt = m_tally.SprtTest()) {
        const char* decision = m_tally.SprtDecision() == Sprt::Decision::H1   ? "H1 accepted"
                               : m_tally.SprtDecision() == Sprt::Decision::H0 ? "H0 accepted"
                                                                              : "no decision";
        out += "; SPRT " + std::string(decision) + ", LLR " +
               NumberText::Fixed("%.2f", sprt->Llr(m_tally.Pairs())) + " (" +
               NumberText::Fixed("%.2f", sprt->LowerBound()) + ", " +
               NumberText::Fixed("%.2f", sprt->UpperBound()) + ")";
    }
    return out + "</p>\n";
}

std::string HtmlReport::StandingsTable(const std::vector<int>& ranked, const RatingFit& fit) const {
    std::string out =
        "<table id=\"standings\"><thead><tr><th>#</th><th class=\"name\">Engine</th><th>Games</th>"
        "<th>Points</th><th>Score</th><th>Elo (95 %)</th></tr></thead><tbody>\n";
    int rank = 0;
    for (const int e : ranked) {
        const RatingFit::Rating& r = fit.Ratings()[e];
        out += "<tr>" + Cell(std::to_string(++rank)) +
               Cell(HtmlText::Escape(m_tag.engines[e]), "name") +
               Cell(std::to_string(m_tally.Games(e))) + Cell(PointsText(m_tally.Points(e))) +
               Cell(Percent(m_tally.Points(e), m_tally.Games(e))) +
               Cell(EloText(r.elo, r.low, r.high)) + "</tr>\n";
    }
    return out + "</tbody></table>\n";
}

std::string HtmlReport::Crosstable(const std::vector<int>& order) const {
    std::string out =
        "<h3>Crosstable</h3><p class=\"note\">Points of the row's engine against "
        "the column's, with its wins &ndash; losses &ndash; draws.</p>\n"
        "<table id=\"crosstable\"><thead><tr><th class=\"name\">Engine</th>";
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

std::string HtmlReport::FailureTable() const {
    std::string out = "<table id=\"failures\"><thead><tr><th class=\"name\">Engine</th>";
    for (const game::GameEnd end : SummaryText::kFailureKinds) {
        out += "<th>" + std::string(game::EndName(end)) + "</th>";
    }
    const bool renju = m_tag.rules.rule == game::Rule::Renju;
    out += std::string(renju ? "<th>forbidden</th>" : "") +
           "<th>longest move</th><th>peak memory</th></tr></thead><tbody>\n";
    std::string reasons;
    for (int e = 0; e < m_tally.Engines(); ++e) {
        const std::string name = HtmlText::Escape(m_tag.engines[e]);
        out += "<tr>" + Cell(name, "name");
        for (const game::GameEnd end : SummaryText::kFailureKinds) {
            const int count = m_tally.Failures(e, end);
            out += Cell(std::to_string(count), count > 0 ? "bad" : nullptr);
            const std::string& reason = m_tally.FirstReasons(e)[static_cast<int>(end)];
            if (count > 0 && !reason.empty()) {
                reasons += "<li><b>" + name + "</b>, " + game::EndName(end) + ": " +
                           HtmlText::Escape(reason) + "</li>\n";
            }
        }
        if (renju) {
            const Forbidden& forbidden = m_forbidden[e];
            out += Cell(std::to_string(forbidden.count), forbidden.count > 0 ? "bad" : nullptr);
            if (forbidden.count > 0 && !forbidden.firstCause.empty()) {
                reasons += "<li><b>" + name +
                           "</b>, forbidden: " + HtmlText::Escape(forbidden.firstCause) + "</li>\n";
            }
        }
        const Tally::MoveTimes& times = m_tally.Times(e);
        out +=
            Cell(std::to_string(times.longestMs) + " ms") +
            Cell(times.peakMemory > 0 ? engine::FailureReason::Bytes(times.peakMemory) : "&ndash;");
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
    if (!reasons.empty()) {
        out += "<p class=\"note\">The first reason of each kind:</p><ul id=\"reasons\">\n" +
               reasons + "</ul>\n";
    }
    return out;
}

std::string HtmlReport::ReplayNote() const {
    const int seen = m_replays.Seen();
    const int each = m_replays.Each();
    if (seen <= 2 * each) {
        return "All " + std::to_string(seen) + " games replay.";
    }
    return "Of " + std::to_string(seen) + " games, the first " + std::to_string(each) +
           " and the last " + std::to_string(each) + " replay.";
}

std::string HtmlReport::Data(const std::vector<int>& ranked, const RatingFit& fit) const {
    json series = {{"stride", m_series.Stride()}, {"x", json::array()}, {"v", json::array()}};
    auto addPoint = [&series](const ThinnedSeries::Point& point) {
        series["x"].push_back(point.x);
        json values = json::array();
        for (const double v : point.values) {
            values.push_back(std::isfinite(v) ? json(v) : json(nullptr));
        }
        series["v"].push_back(std::move(values));
    };
    for (const ThinnedSeries::Point& point : m_series.Points()) {
        addPoint(point);
    }
    if (m_tally.Finished() > 0 &&
        (m_series.Points().empty() || m_series.Points().back().x != m_tally.Finished())) {
        addPoint(PointNow());  // the latest games always show
    }
    json ratings = json::array();
    for (const int e : ranked) {
        const RatingFit::Rating& r = fit.Ratings()[e];
        ratings.push_back({{"engine", e},
                           {"elo", Figure(r.elo)},
                           {"low", Figure(r.low)},
                           {"high", Figure(r.high)}});
    }
    json replay = json::array();
    for (const GameRecord* record : m_replays.Kept()) {
        json moves = json::array();
        for (const game::CellPos& move : record->moves) {
            moves.push_back({move.x, move.y});
        }
        replay.push_back({{"game", record->game},
                          {"x", record->xEngine},
                          {"o", record->oEngine},
                          {"result", game::ResultText(record->Result())},
                          {"end", game::EndName(record->outcome.end)},
                          {"reason", cmdline::Escape::ValidUtf8(record->outcome.cause)},
                          {"opening", record->opening},
                          {"openingMoves", record->openingMoves},
                          {"moves", std::move(moves)}});
    }
    json data = {{"engines", json::array()},
                 {"board", m_tag.rules.size},
                 {"rule", game::RuleName(m_tag.rules.rule)},
                 {"planned", m_planned},
                 {"games", m_tally.Finished()},
                 {"series", std::move(series)},
                 {"ratings", std::move(ratings)},
                 {"replay", std::move(replay)},
                 {"sprt", nullptr}};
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
