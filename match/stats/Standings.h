#pragma once

#include <string>
#include <vector>

#include "match/stats/RatingFit.h"
#include "match/stats/Tally.h"

namespace quintor::match {

// The texts of a tournament (any number of engines, two included), printed from its tally: the
// progress line with the leader, the ranking table with each engine's games, score and Elo
// relative to the field (RatingFit), the crosstable of head-to-head scores, the failures, and the
// same numbers as one JSON document.
class Standings {
  public:
    // `names`: the engines in command-line order, as many as `tally` counts; `tally` outlives
    // this view.
    Standings(const Tally& tally, const std::vector<std::string>& names, int plannedGames);

    // One line without a line end: "game 3 of 10", then ": leader <name> 2.5/3" once a game
    // is in.
    std::string ProgressLine() const;
    // The summary for three or more engines, lines ending with a line feed: finished games,
    // the ranking table, the crosstable and the failure table.
    std::string Text(bool interrupted) const;
    // One JSON document with the same numbers, line end included.
    std::string Json(bool interrupted) const;

    // Each engine's Elo relative to the field, by index; with `priorDraws` virtual draws added
    // to each pairing that met (RatingFit).
    RatingFit Fit(int priorDraws = 0) const;
    // Engine indices in rank order, with the fit they were ranked by.
    std::vector<int> Ranked(const RatingFit& fit) const;

  private:
    using Pair = Tally::HeadToHead;

    std::string RankingTable(const RatingFit& fit) const;
    std::string Crosstable(const std::vector<int>& order) const;
    std::string FailureTable(const std::vector<int>& order) const;
    int Games(int engine) const { return m_tally.Games(engine); }
    double Points(int engine) const { return m_tally.Points(engine); }

    const Tally& m_tally;
    std::vector<std::string> m_names;        // printable
    std::vector<std::string> m_recordNames;  // as in the records
    int m_planned;
};

}  // namespace quintor::match
