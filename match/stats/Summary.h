#pragma once

#include <array>
#include <string>

#include "match/stats/Tally.h"

namespace quintor::match {

// The texts of a match between two engines, printed from its tally from ENGINE1's side: the
// progress line and the summary printed at the end.
class Summary {
  public:
    // `tally` counts two engines and outlives this view. `withOpenings`: the games start from
    // openings (only changes the advice given when games repeat).
    Summary(const Tally& tally, std::string engine1, std::string engine2, int plannedGames,
            bool withOpenings = false);

    // One line without a line end: "game 3 of 10: <e1> 2, <e2> 0, draws 1", and with a sequential
    // test ", LLR 0.53 (-2.94, 2.94)".
    std::string ProgressLine() const;

    // The summary, several lines each ending with a line feed: finished games, ENGINE1's wins,
    // losses and draws and score, the Elo difference with its 95 % interval, the likelihood of
    // superiority, the same over complete pairs (see PairReport), the sequential test's result,
    // and the failures of each engine by kind. `interrupted` notes that the match
    // was stopped early.
    std::string Text(bool interrupted) const;

  private:
    const Tally::HeadToHead& Score() const { return m_tally.Versus(0, 1); }
    std::string RepeatWarning() const;
    std::string EloLine() const;
    std::string LosLine() const;
    std::string FailureTable() const;

    const Tally& m_tally;
    std::array<std::string, 2> m_names;  // for display: unique, printable
    int m_planned;
    bool m_withOpenings;
};

}  // namespace quintor::match
