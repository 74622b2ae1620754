#pragma once

#include <string>
#include <vector>

#include "match/records/GameRecord.h"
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

    // The line of one finished game (--log-games), line end included:
    //   Game 7 of 20: a (X) vs b (O): 1-0, five, 31 moves, 4.2 s
    //   Game 8 of 20: b (X) vs a (O): 1-0, timeout: a: no move within 1000 ms ..., 12 moves, 3.1 s
    static std::string GameLine(const GameRecord& record, int plannedGames);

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
