#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "match/records/GameRecord.h"
#include "match/stats/PairTally.h"
#include "match/stats/Sprt.h"

namespace quintor::match {

// The running tally of a match from ENGINE1's side, and its texts: the progress line and the
// summary printed at the end.
class Summary {
  public:
    // `withOpenings`: the games start from openings (only changes the advice given when games
    // repeat).
    Summary(std::string engine1, std::string engine2, int plannedGames, bool withOpenings = false);

    // Runs a sequential test over the complete pairs, checked after each one.
    void EnableSprt(const SprtParams& params) { m_sprt.emplace(params); }

    void Add(const GameRecord& record);

    // ENGINE1's pentanomial counts over the complete pairs.
    const Pentanomial& Pairs() const { return m_pairs.Counts(); }
    // The sequential test's decision: Continue until a bound was crossed, then fixed.
    Sprt::Decision SprtDecision() const { return m_decision; }

    int Finished() const { return m_finished; }
    int Wins() const { return m_wins[0]; }
    int Losses() const { return m_wins[1]; }
    int Draws() const { return m_draws; }
    // Games whose moves repeat those of an earlier game of the match move for move.
    int Repeats() const { return m_repeats; }
    // Games lost by engine `engine` (0 or 1) through failure `end`.
    int Failures(int engine, GameEnd end) const {
        return m_failures[engine][static_cast<int>(end)];
    }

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
    std::string RepeatWarning() const;
    std::string EloLine() const;
    std::string LosLine() const;
    std::string FailureTable() const;

    std::array<std::string, 2> m_names;  // for display: unique, printable
    int m_planned;
    bool m_withOpenings;
    int m_finished = 0;
    std::array<int, 2> m_wins{};  // by engine
    int m_draws = 0;
    std::array<std::array<int, kGameEndCount>, 2> m_failures{};  // [engine][end kind]
    std::unordered_set<std::uint64_t> m_seenMoves;               // a hash of each game's moves
    int m_repeats = 0;
    PairTally m_pairs;
    std::optional<Sprt> m_sprt;
    Sprt::Decision m_decision = Sprt::Decision::Continue;
    double m_decidingLlr = 0.0;
    int m_decidedAt = 0;  // finished games when a bound was crossed
};

}  // namespace quintor::match
