/*
 * Builds the text that a log receives during a run: a progress line at set intervals and a line
 * for one finished game. After() decides from the tally's count whether a line is due and wraps
 * Line(), which adds a head-to-head or a leader part depending on the number of names. The tally
 * is held by reference and read at each call, so a game has to be counted there before After() is
 * asked about it. GameLine() is static and needs only the record it is given.
 */
#include "match/report/LogProgress.h"

#include <cmath>

#include "match/report/NumberText.h"
#include "match/report/PairReport.h"
#include "match/report/SummaryText.h"
#include "match/stats/EloStats.h"
#include "match/stats/Standings.h"

namespace quintor::match {

namespace {

// "+17.4 +/- 40.2"; "+inf" alone when the estimate is infinite; "none" before any game.
std::string EloWithMargin(std::optional<double> elo, std::optional<double> margin) {
    // Tested first because the lines below dereference the estimate.
    if (!elo) {
        return "none";
    }
    // An infinite estimate is printed alone, whatever the margin holds.
    if (std::isinf(*elo)) {
        return NumberText::SignedElo(*elo);
    }
    // A missing margin becomes "?", an infinite one "inf"; otherwise both figures get one decimal,
    // so 17.38 and 40.21 give "+17.4 +/- 40.2".
    return NumberText::SignedElo(*elo) + " +/- " +
           (!margin               ? std::string("?")
            : std::isinf(*margin) ? std::string("inf")
                                  : NumberText::Fixed("%.1f", *margin));
}

}  // namespace

// The tally is kept by reference and must outlive this object, while the names are copied.
LogProgress::LogProgress(int every, const Tally& tally, const std::vector<std::string>& names,
                         int plannedGames)
    : m_every(every), m_tally(tally), m_recordNames(names), m_planned(plannedGames) {
    // Cleaned once here, in the same order, so that an engine index from the tally selects the
    // same engine in both name lists.
    for (const std::string& name : names) {
        m_names.push_back(SummaryText::Printable(name));
    }
}

// With m_every at 200, the counts 200 and 400 give a line and 201 gives an empty string.
std::string LogProgress::After() const {
    const int games = m_tally.Finished();
    // Zero needs its own test: 0 % m_every is 0, which would print a line before the first game.
    // The remainder also relies on m_every not being zero.
    if (games == 0 || games % m_every != 0) {
        return {};
    }
    return Line() + "\n";
}

// The tournament part can be empty, which leaves just the two counts.
std::string LogProgress::Line() const {
    return "Games: " + std::to_string(m_tally.Finished()) + " of " + std::to_string(m_planned) +
           (m_names.size() == 2 ? MatchLine() : TournamentLine());
}

// The names come from the record rather than from m_names, so they are made printable here.
std::string LogProgress::GameLine(const GameRecord& record, int plannedGames) {
    // Summed as whole milliseconds and divided only when printed: 4200 gives "4.2 s", and a game
    // without timed moves gives "0.0 s".
    long long ms = 0;
    for (long long t : record.moveMs) {
        ms += t;
    }
    const game::GameOutcome& outcome = record.outcome;
    std::string end = EndName(outcome.end);
    // A failure with a cause also names the losing side, since the cause alone does not say which
    // engine it concerns. Side 1 is O; other values select X.
    if (!outcome.cause.empty() && IsFailure(outcome.end)) {
        const std::string& failed = LoserSide(record) == 1 ? record.oName : record.xName;
        end += ": " + SummaryText::Printable(failed) + ": " + SummaryText::Printable(outcome.cause);
    } else if (!outcome.cause.empty()) {
        // For an end that is not a failure the cause is only a remark, so it follows in
        // parentheses without an engine.
        end += " (" + SummaryText::Printable(outcome.cause) + ")";
    }
    return "Game " + std::to_string(record.game) + " of " + std::to_string(plannedGames) + ": " +
           SummaryText::Printable(record.xName) + " (X) vs " +
           SummaryText::Printable(record.oName) + " (O): " + game::ResultText(record.Result()) +
           ", " + end + ", " + std::to_string(record.moves.size()) +
           (record.moves.size() == 1 ? " move, " : " moves, ") +
           NumberText::Fixed("%.1f", static_cast<double>(ms) / 1000.0) + " s\n";
}

// Indices 0 and 1 are the first two names, and wins and losses are those of the first. With draws
// as half points, 80 - 70 - 50 scores (80 + 25) / 200 = 0.525.
std::string LogProgress::MatchLine() const {
    const Tally::HeadToHead& score = m_tally.Versus(0, 1);
    const EloStats stats(score.wins, score.losses, score.draws);
    std::string line = ", " + m_names[0] + " vs " + m_names[1] + ": " + std::to_string(score.wins) +
                       " - " + std::to_string(score.losses) + " - " + std::to_string(score.draws) +
                       " [" + NumberText::Fixed("%.3f", stats.Score()) +
                       "], Elo: " + EloWithMargin(stats.Elo(), stats.EloMargin());
    // The ratio is computed from the tally's pairs, not from the wins, losses and draws shown
    // before it, and appears only when a test is set up.
    if (const std::optional<Sprt>& sprt = m_tally.SprtTest()) {
        line += ", " + PairReport::LlrShort(sprt->Llr(m_tally.Pairs()), *sprt);
    }
    return line;
}

std::string LogProgress::TournamentLine() const {
    const int leader = m_tally.Leader();
    // A negative index means there is no leader; it must be caught before it is used as a
    // subscript below.
    if (leader < 0) {
        return {};
    }
    // Standings gets the names as given, not the printable copies, and is built anew for each line
    // so that the rating covers the games counted so far.
    const Standings standings(m_tally, m_recordNames, m_planned);
    const RatingFit fit = standings.Fit();
    const RatingFit::Rating& rating = fit.Ratings()[leader];
    const double points = m_tally.Points(leader);
    // Whole points print without a decimal and half points with one, as in "12/20" or "12.5/20".
    // The divisor is the leader's own number of games, not the run's.
    return ", leader " + m_names[leader] + " " +
           NumberText::Fixed(points == std::floor(points) ? "%.0f" : "%.1f", points) + "/" +
           std::to_string(m_tally.Games(leader)) +
           ", Elo: " + EloWithMargin(rating.elo, EloStats::Margin(rating.low, rating.high)) +
           " (relative to the field)";
}

}  // namespace quintor::match
