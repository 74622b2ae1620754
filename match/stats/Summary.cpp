/*
 * Words the result of a two-engine match from the tally it refers to. Text joins the lines in a
 * fixed order, and a part with nothing to report, such as the repeat warning, adds an empty
 * string. Wins, losses and draws come from engine 0's row against engine 1, so the score and Elo
 * are from the first engine's side. Nothing is cached: a call reads the tally as it stands.
 */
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

}  // namespace

Summary::Summary(const Tally& tally, std::string engine1, std::string engine2, int plannedGames,
                 bool withOpenings)
    : m_tally(tally),
      m_names{Printable(engine1), Printable(engine2)},
      m_planned(plannedGames),
      m_withOpenings(withOpenings) {
    // Compared after Printable, so names that differ only in what Printable changes are told apart
    // too.
    if (m_names[0] == m_names[1]) {
        m_names[0] += " (1)";
        m_names[1] += " (2)";
    }
}

std::string Summary::ProgressLine() const {
    const std::optional<Sprt>& sprt = m_tally.SprtTest();
    // The ratio covers the complete pairs so far, so it keeps moving even after the test has
    // decided.
    return "game " + std::to_string(m_tally.Finished()) + " of " + std::to_string(m_planned) +
           ": " + m_names[0] + " " + std::to_string(Score().wins) + ", " + m_names[1] + " " +
           std::to_string(Score().losses) + ", draws " + std::to_string(Score().draws) +
           (sprt ? ", " + PairReport::LlrShort(sprt->Llr(m_tally.Pairs()), *sprt) : "");
}

std::string Summary::Text(bool interrupted) const {
    const EloStats stats(Score().wins, Score().losses, Score().draws);
    std::string out = "Games: " + std::to_string(m_tally.Finished()) + " of " +
                      std::to_string(m_planned) + " finished" +
                      (interrupted ? " (interrupted)" : "") + "\n";
    out += RepeatWarning();
    out += "Score of " + m_names[0] + " vs " + m_names[1] + ": " + std::to_string(Score().wins) +
           " - " + std::to_string(Score().losses) + " - " + std::to_string(Score().draws) +
           (m_tally.Finished() > 0 ? "  [" + Fixed("%.3f", stats.Score()) + "]" : std::string()) +
           "  (wins - losses - draws of " + m_names[0] + ")\n";
    out += EloLine();
    out += LosLine();
    out += PairReport::Lines(m_tally.Pairs(), m_names[0]);
    if (const std::optional<Sprt>& sprt = m_tally.SprtTest()) {
        // Two ratios are passed: the one that crossed the bound and the current one. They differ
        // once pairs completed after the decision have been counted.
        out += PairReport::SprtLine(*sprt, m_tally.SprtDecision(), m_tally.DecidingLlr(),
                                    m_tally.DecidedAt(), sprt->Llr(m_tally.Pairs()));
    }
    out += FailureTable();
    return out;
}

std::string Summary::RepeatWarning() const {
    if (m_tally.Repeats() == 0) {
        return {};
    }
    return SummaryText::RepeatWarning(m_tally.Repeats(), m_tally.Finished(), m_withOpenings) +
           "\n";
}

std::string Summary::EloLine() const {
    const EloStats stats(Score().wins, Score().losses, Score().draws);
    const std::optional<double> elo = stats.Elo();
    if (!elo) {
        return "Elo difference: none (no finished game)\n";
    }
    // An infinite Elo has no margin or interval worth printing, so this case leaves before they
    // are read.
    if (std::isinf(*elo)) {
        return "Elo difference: " + SignedElo(*elo) + " (" + m_names[0] +
               (*elo > 0 ? " scored every point" : " scored no point") + ": no finite estimate)\n";
    }
    // The margin can be infinite although the Elo is finite, hence its own test. Margin and bounds
    // are read unchecked, which relies on EloStats giving them whenever it gives an Elo.
    return "Elo difference: " + SignedElo(*elo) + " +/- " +
           (std::isinf(*stats.EloMargin()) ? "inf" : Fixed("%.1f", *stats.EloMargin())) +
           " (95 % interval " + SignedElo(*stats.EloLow()) + " to " + SignedElo(*stats.EloHigh()) +
           ")\n";
}

std::string Summary::LosLine() const {
    const std::optional<double> los = EloStats(Score().wins, Score().losses, Score().draws).Los();
    // Draws alone say nothing about which engine is stronger, so there is no value without a win
    // or a loss.
    if (!los) {
        return "Likelihood of superiority: none (no decisive game)\n";
    }
    return "Likelihood of superiority: " + Fixed("%.1f", *los * 100.0) + " %\n";
}

std::string Summary::FailureTable() const {
    // Both names share one width, at least 8 columns plus a gap of 2: names of 5 and 12 columns
    // give 14.
    const std::size_t nameWidth =
        std::max<std::size_t>({Columns(m_names[0]), Columns(m_names[1]), 8}) + 2;
    return SummaryText::FailureTable({{m_names[0], m_tally.Failures(0), m_tally.FirstReasons(0)},
                                      {m_names[1], m_tally.Failures(1), m_tally.FirstReasons(1)}},
                                     nameWidth) +
           SummaryText::ForbiddenTable(
               {{m_names[0], m_tally.ForbiddenMoves(0)}, {m_names[1], m_tally.ForbiddenMoves(1)}},
               nameWidth) +
           SummaryText::MoveTimeTable(
               {{m_names[0], m_tally.Times(0)}, {m_names[1], m_tally.Times(1)}}, nameWidth);
}

}  // namespace quintor::match
