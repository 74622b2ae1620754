/*
 * Turns a tally into the texts of a tournament. Text and Json each fit ratings to the head-to-head
 * results, rank the engines by that fit and print their tables in that order, so a rank number
 * means the same engine throughout one output. The tally is held by reference and no fit is kept,
 * so a call shows the games counted up to then. Engines are known by their index, which the tally,
 * both name lists and the fit's ratings share.
 */
#include "match/stats/Standings.h"

#include <algorithm>
#include <cmath>

#include "cmdline/Escape.h"
#include "match/report/SummaryText.h"

namespace quintor::match {

using namespace SummaryText;

namespace {

// A JSON number for an Elo value: "+inf"/"-inf" as strings, nothing as null.
std::string JsonElo(const std::optional<double>& elo) {
    if (!elo) {
        return "null";
    }
    // JSON numbers cannot be infinite, so such a rating becomes a quoted string; a reader of these
    // fields has to accept a number, a string or null.
    if (std::isinf(*elo)) {
        return *elo > 0 ? "\"+inf\"" : "\"-inf\"";
    }
    return Fixed("%.3f", *elo);
}

// "3.5/4", "2/4".
std::string PointsOf(double points, int games) {
    // Points are sums of wins and half draws, so a single decimal loses nothing.
    return (points == std::floor(points) ? Fixed("%.0f", points) : Fixed("%.1f", points)) + "/" +
           std::to_string(games);
}

// Ranking class: +inf first, then the fitted ones, the unrated, and -inf last.
int Band(const RatingFit::Rating& r) {
    // The number returned is the first sort key of Ranked, lowest first. A missing Elo has to be
    // caught before the value is read below.
    if (!r.elo) {
        return 2;
    }
    if (std::isinf(*r.elo)) {
        return *r.elo > 0 ? 0 : 3;
    }
    return 1;
}

}  // namespace

Standings::Standings(const Tally& tally, const std::vector<std::string>& names, int plannedGames)
    : m_tally(tally), m_planned(plannedGames) {
    for (const std::string& name : names) {
        // Both lists grow together, so one engine index fits either: the printable form goes into
        // the tables, the valid UTF-8 form into the JSON strings.
        m_names.push_back(Printable(name));
        m_recordNames.push_back(cmdline::Escape::ValidUtf8(name));
    }
}

std::string Standings::ProgressLine() const {
    const std::string line =
        "game " + std::to_string(m_tally.Finished()) + " of " + std::to_string(m_planned);
    const int leader = m_tally.Leader();
    // Before the first game the leader is -1, which must not be used as an index into the names.
    if (leader < 0) {
        return line;
    }
    const double points = Points(leader);
    return line + ": leader " + m_names[leader] + " " +
           Fixed(points == static_cast<int>(points) ? "%.0f" : "%.1f", points) + "/" +
           std::to_string(Games(leader));
}

RatingFit Standings::Fit(int priorDraws) const {
    const std::size_t n = m_names.size();
    std::vector<std::vector<double>> points(n, std::vector<double>(n, 0.0));
    std::vector<std::vector<int>> games(n, std::vector<int>(n, 0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            // The tally books a game on both sides, so the matrices mirror each other: after 2
            // wins, 1 loss and 1 draw points[i][j] is 2.5, points[j][i] is 1.5, and both entries
            // in games are 4.
            points[i][j] = m_tally.Versus(i, j).Points();
            games[i][j] = m_tally.Versus(i, j).Games();
        }
    }
    return RatingFit(points, games, priorDraws);
}

std::vector<int> Standings::Ranked(const RatingFit& fit) const {
    // Sorting starts from command-line order, and because the sort is stable, engines that tie on
    // everything keep it.
    std::vector<int> order(m_names.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    const auto& r = fit.Ratings();
    // An engine without games gets -1, below the lowest real score of 0, which also avoids
    // dividing 0 by 0.
    const auto score = [&](int e) { return Games(e) == 0 ? -1.0 : Points(e) / Games(e); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Bands are compared first, so past this point both engines share a band, and the fitted
        // case can read both Elo values without testing for them.
        if (Band(r[a]) != Band(r[b])) {
            return Band(r[a]) < Band(r[b]);
        }
        switch (Band(r[a])) {
            case 0:  // taken out earlier: stronger
                if (r[a].tier != r[b].tier) {
                    return r[a].tier < r[b].tier;
                }
                break;
            case 3:  // taken out earlier: weaker
                if (r[a].tier != r[b].tier) {
                    return r[a].tier > r[b].tier;
                }
                break;
            case 1:  // equal ratings may differ in the last bits: those go by score
                if (std::abs(*r[a].elo - *r[b].elo) > 1e-6) {
                    return *r[a].elo > *r[b].elo;
                }
                break;
            default:
                break;
        }
        // Decides between unrated engines, infinite ones of the same tier and fitted ones whose
        // Elo is as good as equal.
        return score(a) > score(b);
    });
    return order;
}

std::string Standings::Text(bool interrupted) const {
    const RatingFit fit = Fit();
    const std::vector<int> order = Ranked(fit);
    std::string out = "Games: " + std::to_string(m_tally.Finished()) + " of " +
                      std::to_string(m_planned) + " finished" +
                      (interrupted ? " (interrupted)" : "") + "\n";
    out += RankingTable(fit);
    // RankingTable ranks from the same fit and so arrives at this same order; the column numbers
    // of the crosstable rely on that.
    out += Crosstable(order);
    out += FailureTable(order);
    return out;
}

std::string Standings::RankingTable(const RatingFit& fit) const {
    const std::vector<int> order = Ranked(fit);
    // 6 is the length of the heading "Engine", the least this column needs.
    std::size_t width = 6;
    for (const std::string& name : m_names) {
        width = std::max(width, Columns(name));
    }
    std::string out =
        "Rank  " + PadRight("Engine", width) + "  Games   Score      Elo  95 % interval\n";
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const int e = order[rank];
        const RatingFit::Rating& r = fit.Ratings()[e];
        const std::string score =
            Games(e) == 0 ? "-" : Fixed("%.1f %%", 100.0 * Points(e) / Games(e));
        std::string interval = "-";
        // Only a finite Elo has an interval to print. The bounds are read without a further test,
        // so the fit has to supply both whenever the Elo is finite.
        if (r.elo && !std::isinf(*r.elo)) {
            interval = SignedElo(*r.low) + " to " + SignedElo(*r.high);
        }
        out += PadLeft(std::to_string(rank + 1), 4) + "  " + PadRight(m_names[e], width) + "  " +
               PadLeft(std::to_string(Games(e)), 5) + "  " + PadLeft(score, 7) + "  " +
               PadLeft(r.elo ? SignedElo(*r.elo) : "n/a", 7) + "  " + interval + "\n";
    }
    out +=
        "Elo: maximum-likelihood fit over all games, relative to the field's mean (+inf, "
        "-inf: every or no point against the rest; n/a: too few games)\n";
    return out;
}

std::string Standings::Crosstable(const std::vector<int>& order) const {
    std::size_t width = 6;
    for (const std::string& name : m_names) {
        width = std::max(width, Columns(name));
    }
    // 3 is the length of "0/0", the shortest score. The longest one sets the width of all columns:
    // "12.5/20" makes them 7 wide.
    std::size_t cell = 3;
    for (int e = 0; e < m_tally.Engines(); ++e) {
        for (int opponent = 0; opponent < m_tally.Engines(); ++opponent) {
            const Pair& p = m_tally.Versus(e, opponent);
            cell = std::max(cell, PointsOf(p.Points(), p.Games()).size());
        }
    }
    std::string out = "Crosstable (points of the row's engine against the column's, of games)\n";
    // Leaves room for the row labels: 4 columns of rank, 2 blanks and the name. Opponents are
    // headed by rank instead of name, so column 3 is the engine of row 3.
    out += std::string(6 + width, ' ');
    for (std::size_t c = 0; c < order.size(); ++c) {
        out += "  " + PadLeft(std::to_string(c + 1), cell);
    }
    out += "\n";
    for (std::size_t r = 0; r < order.size(); ++r) {
        out += PadLeft(std::to_string(r + 1), 4) + "  " + PadRight(m_names[order[r]], width);
        for (const int c : order) {
            const Pair& p = m_tally.Versus(order[r], c);
            // The diagonal is tested first; otherwise an engine against itself would look like a
            // pairing that has not been played.
            const std::string text = c == order[r]    ? "."
                                     : p.Games() == 0 ? "-"
                                                      : PointsOf(p.Points(), p.Games());
            out += "  " + PadLeft(text, cell);
        }
        out += "\n";
    }
    return out;
}

std::string Standings::FailureTable(const std::vector<int>& order) const {
    std::size_t width = 8;
    for (const std::string& name : m_names) {
        width = std::max(width, Columns(name) + 2);
    }
    std::vector<SummaryText::FailureRow> rows;
    std::vector<SummaryText::MoveTimeRow> times;
    std::vector<SummaryText::ForbiddenRow> forbidden;
    // One loop fills all three lists, so the failure, forbidden-move and move-time tables name the
    // engines in the same rank order.
    for (const int e : order) {
        rows.push_back({m_names[e], m_tally.Failures(e), m_tally.FirstReasons(e)});
        forbidden.push_back({m_names[e], m_tally.ForbiddenMoves(e)});
        times.push_back({m_names[e], m_tally.Times(e)});
    }
    return SummaryText::FailureTable(rows, width) + SummaryText::ForbiddenTable(forbidden, width) +
           SummaryText::MoveTimeTable(times, width);
}

std::string Standings::Json(bool interrupted) const {
    const RatingFit fit = Fit();
    const std::vector<int> order = Ranked(fit);
    std::string out = "{\"games\":{\"planned\":" + std::to_string(m_planned) +
                      ",\"finished\":" + std::to_string(m_tally.Finished()) +
                      ",\"interrupted\":" + (interrupted ? "true" : "false") + "},\n\"ranking\":[";
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const int e = order[rank];
        const RatingFit::Rating& r = fit.Ratings()[e];
        // The comma goes before each entry but the first, as JSON allows none after the last.
        // Without games the score is null, since 0 / 0 has no JSON number.
        out += std::string(rank == 0 ? "\n" : ",\n") + " {\"rank\":" + std::to_string(rank + 1) +
               ",\"engine\":" + cmdline::Escape::JsonString(m_recordNames[e]) +
               ",\"games\":" + std::to_string(Games(e)) +
               ",\"points\":" + Fixed("%.1f", Points(e)) +
               ",\"score\":" + (Games(e) == 0 ? "null" : Fixed("%.6f", Points(e) / Games(e))) +
               ",\"elo\":" + JsonElo(r.elo) + ",\"elo_low\":" + JsonElo(r.low) +
               ",\"elo_high\":" + JsonElo(r.high) + ",\"failures\":{";
        // Each listed kind is written even at zero, so all engines have the same keys. The key is
        // not escaped, so EndName has to yield plain text.
        for (std::size_t k = 0; k < std::size(kFailureKinds); ++k) {
            out += std::string(k == 0 ? "\"" : ",\"") + EndName(kFailureKinds[k]) +
                   "\":" + std::to_string(m_tally.Failures(e, kFailureKinds[k]));
        }
        out += "}}";
    }
    out += "],\n\"crosstable\":[";
    bool first = true;
    // A pairing that met appears twice, once from either side, with wins and losses swapped.
    for (const int a : order) {
        for (const int b : order) {
            const Pair& p = m_tally.Versus(a, b);
            if (a == b || p.Games() == 0) {
                continue;
            }
            out += std::string(first ? "\n" : ",\n") +
                   " {\"engine\":" + cmdline::Escape::JsonString(m_recordNames[a]) +
                   ",\"opponent\":" + cmdline::Escape::JsonString(m_recordNames[b]) +
                   ",\"games\":" + std::to_string(p.Games()) +
                   ",\"wins\":" + std::to_string(p.wins) +
                   ",\"losses\":" + std::to_string(p.losses) +
                   ",\"draws\":" + std::to_string(p.draws) +
                   ",\"points\":" + Fixed("%.1f", p.Points()) + "}";
            // Skipped pairs mean the loop position cannot tell whether a comma is due, so the flag
            // drops only once an entry has been written.
            first = false;
        }
    }
    return out + "]}\n";
}

}  // namespace quintor::match
