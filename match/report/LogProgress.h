#pragma once

#include <string>
#include <vector>

#include "match/stats/Tally.h"

namespace quintor::match {

// Progress for a log (standard error is not a terminal: a file, a batch job, CI), where the
// terminal's rewritten progress line would be useless: one whole line every Every() games, in
// the manner of the rating-interval lines of engine-testing tools:
//   Games: 200 of 1000, a vs b: 80 - 70 - 50 [0.525], Elo: +17.4 +/- 40.2, LLR 0.53 (-2.94, 2.94)
// and, for three or more engines, the leader with its Elo relative to the field.
class LogProgress {
  public:
    // @pre every >= 1; `names` (as many as the tally counts) and `tally` outlive this.
    LogProgress(int every, const Tally& tally, const std::vector<std::string>& names,
                int plannedGames);

    // The line to print after the game just counted, line end included; empty when this game
    // is not one of every Every().
    std::string After() const;
    // The line for the games counted so far, without a line end.
    std::string Line() const;

    int Every() const { return m_every; }

  private:
    std::string MatchLine() const;
    std::string TournamentLine() const;

    int m_every;
    const Tally& m_tally;
    std::vector<std::string> m_recordNames;  // as given
    std::vector<std::string> m_names;        // printable
    int m_planned;
};

}  // namespace quintor::match
