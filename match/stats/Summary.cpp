#include "match/stats/Summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "match/report/NumberText.h"
#include "match/report/PairReport.h"
#include "match/report/SummaryText.h"
#include "match/stats/EloStats.h"

namespace quintor::match {

namespace {

using NumberText::Fixed;
using NumberText::SignedElo;
using SummaryText::Columns;
using SummaryText::kFailureKinds;
using SummaryText::PadLeft;
using SummaryText::PadRight;
using SummaryText::Printable;

// FNV-1a over the moves: equal move lists give equal hashes; a collision among the games of one
// match is too unlikely to matter for a warning.
std::uint64_t HashMoves(const std::vector<CellPos>& moves) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const CellPos& m : moves) {
        for (const int v : {m.x, m.y}) {
            hash = (hash ^ static_cast<std::uint64_t>(v & 0xFF)) * 1099511628211ull;
        }
    }
    return hash;
}

}  // namespace

Summary::Summary(std::string engine1, std::string engine2, int plannedGames, bool withOpenings)
    : m_names{Printable(engine1), Printable(engine2)},
      m_planned(plannedGames),
      m_withOpenings(withOpenings) {
    if (m_names[0] == m_names[1]) {
        m_names[0] += " (1)";
        m_names[1] += " (2)";
    }
}

void Summary::Add(const GameRecord& record) {
    ++m_finished;
    if (!m_seenMoves.insert(HashMoves(record.moves)).second) {
        ++m_repeats;
    }
    const int loserSide = LoserSide(record);
    int halfPoints = 1;  // ENGINE1's
    if (loserSide < 0) {
        ++m_draws;
    } else {
        // Side 0 is X; engine xEngine plays X.
        const int loser = loserSide == 0 ? record.xEngine : 1 - record.xEngine;
        ++m_wins[1 - loser];
        halfPoints = loser == 0 ? 0 : 2;
        if (IsFailure(record.end)) {
            ++m_failures[loser][static_cast<int>(record.end)];
        }
    }
    if (m_pairs.Add(record.game, halfPoints) && m_sprt && m_decision == Sprt::Decision::Continue) {
        const double llr = m_sprt->Llr(m_pairs.Counts());
        m_decision = m_sprt->Decide(llr);
        if (m_decision != Sprt::Decision::Continue) {
            m_decidingLlr = llr;
            m_decidedAt = m_finished;
        }
    }
}

std::string Summary::ProgressLine() const {
    return "game " + std::to_string(m_finished) + " of " + std::to_string(m_planned) + ": " +
           m_names[0] + " " + std::to_string(m_wins[0]) + ", " + m_names[1] + " " +
           std::to_string(m_wins[1]) + ", draws " + std::to_string(m_draws) +
           (m_sprt ? ", " + PairReport::LlrShort(m_sprt->Llr(m_pairs.Counts()), *m_sprt) : "");
}

std::string Summary::Text(bool interrupted) const {
    const EloStats stats(m_wins[0], m_wins[1], m_draws);
    std::string out = "Games: " + std::to_string(m_finished) + " of " + std::to_string(m_planned) +
                      " finished" + (interrupted ? " (interrupted)" : "") + "\n";
    out += RepeatWarning();
    out += "Score of " + m_names[0] + " vs " + m_names[1] + ": " + std::to_string(m_wins[0]) +
           " - " + std::to_string(m_wins[1]) + " - " + std::to_string(m_draws) +
           (m_finished > 0 ? "  [" + Fixed("%.3f", stats.Score()) + "]" : std::string()) +
           "  (wins - losses - draws of " + m_names[0] + ")\n";
    out += EloLine();
    out += LosLine();
    out += PairReport::Lines(m_pairs.Counts(), m_names[0]);
    if (m_sprt) {
        out += PairReport::SprtLine(*m_sprt, m_decision, m_decidingLlr, m_decidedAt,
                                    m_sprt->Llr(m_pairs.Counts()));
    }
    out += FailureTable();
    return out;
}

std::string Summary::RepeatWarning() const {
    if (m_repeats == 0) {
        return {};
    }
    return std::to_string(m_repeats) + " of " + std::to_string(m_finished) +
           " games repeat an earlier game move for move: the statistics below overstate their "
           "confidence; " +
           (m_withOpenings ? "use more distinct openings" : "use --openings") + "\n";
}

std::string Summary::EloLine() const {
    const EloStats stats(m_wins[0], m_wins[1], m_draws);
    const std::optional<double> elo = stats.Elo();
    if (!elo) {
        return "Elo difference: none (no finished game)\n";
    }
    if (std::isinf(*elo)) {
        return "Elo difference: " + SignedElo(*elo) + " (" + m_names[0] +
               (*elo > 0 ? " scored every point" : " scored no point") + ": no finite estimate)\n";
    }
    return "Elo difference: " + SignedElo(*elo) + " +/- " +
           (std::isinf(*stats.EloMargin()) ? "inf" : Fixed("%.1f", *stats.EloMargin())) +
           " (95 % interval " + SignedElo(*stats.EloLow()) + " to " + SignedElo(*stats.EloHigh()) +
           ")\n";
}

std::string Summary::LosLine() const {
    const std::optional<double> los = EloStats(m_wins[0], m_wins[1], m_draws).Los();
    if (!los) {
        return "Likelihood of superiority: none (no decisive game)\n";
    }
    return "Likelihood of superiority: " + Fixed("%.1f", *los * 100.0) + " %\n";
}

std::string Summary::FailureTable() const {
    const std::size_t nameWidth =
        std::max<std::size_t>({Columns(m_names[0]), Columns(m_names[1]), 8}) + 2;
    return SummaryText::FailureTable({{m_names[0], m_failures[0]}, {m_names[1], m_failures[1]}},
                                     nameWidth);
}

}  // namespace quintor::match
