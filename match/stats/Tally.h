#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "match/records/GameRecord.h"
#include "match/stats/PairTally.h"
#include "match/stats/Sprt.h"

namespace quintor::match {

// The one count of the games of a match or tournament, from which every summary is printed
// (Summary for two engines, Standings for more): each engine's wins, losses and draws against
// each opponent, its failures by kind, and the games that repeat an earlier one. With two
// engines it also follows the head-to-head over colour-swapped pairs, which feeds the pair
// statistics and the sequential test. It keeps no game: its memory grows only by a few bytes a
// game (the outcome of each for the pairs, a hash of its moves for the repeats).
class Tally {
  public:
    // The games between one engine and one opponent, from the engine's side.
    struct HeadToHead {
        int wins = 0;
        int losses = 0;
        int draws = 0;
        int Games() const { return wins + losses + draws; }
        double Points() const { return wins + draws / 2.0; }
    };

    explicit Tally(int engines);

    // Runs a sequential test over the complete pairs, checked after each one (two engines only).
    void EnableSprt(const SprtParams& params) { m_sprt.emplace(params); }

    // Games may arrive in any order; every count comes out as in game order, apart from the
    // sequential test's decision, which is taken as the games come: in game order for a run.
    // After games out of order, SettleSprt takes it again in game order.
    // @pre record.xEngine and record.oEngine are below the number of engines; no game comes twice
    void Add(const GameRecord& record);
    // Takes the sequential test's decision again as if the games had come in game order.
    void SettleSprt();

    int Engines() const { return static_cast<int>(m_versus.size()); }
    int Finished() const { return m_finished; }
    // Games whose moves repeat those of an earlier game move for move.
    int Repeats() const;

    const HeadToHead& Versus(int engine, int opponent) const { return m_versus[engine][opponent]; }
    // Games and points of `engine` against all its opponents.
    int Games(int engine) const;
    double Points(int engine) const;
    // The engine with the best score so far (most points per game, then most points, then the
    // first); -1 before any game.
    int Leader() const;

    // Games lost by `engine` through failure `end`.
    int Failures(int engine, game::GameEnd end) const {
        return m_failures[engine][static_cast<int>(end)];
    }
    const std::array<int, game::kGameEndCount>& Failures(int engine) const {
        return m_failures[engine];
    }
    // The reason of the first game (in game order) `engine` lost through each failure; empty
    // where none was given.
    const std::array<std::string, game::kGameEndCount>& FirstReasons(int engine) const {
        return m_firstReasons[engine];
    }

    // Games `engine` lost by a forbidden move (renju), by cause ("double three", ...).
    const std::map<std::string, int>& ForbiddenMoves(int engine) const {
        return m_forbidden[engine];
    }

    // The times of an engine's moves (those of the openings do not count), against the limit per
    // move each game's record gives it.
    struct MoveTimes {
        int games = 0;
        int moves = 0;
        long long totalMs = 0;
        long long longestMs = 0;
        int overLimit = 0;  // moves that took longer than their game's limit
        // The least and the most of its games' limits; 0 before its first game.
        int minLimitMs = 0;
        int maxLimitMs = 0;
        bool limitUnknown = false;     // a game's record gave no limit (made before they were kept)
        std::uint64_t peakMemory = 0;  // the most memory it held in a game; 0: not known

        // Whether overLimit counts every move: it played, and every game gave its limit.
        bool LimitsKnown() const { return games > 0 && !limitUnknown; }
    };
    const MoveTimes& Times(int engine) const { return m_times[engine]; }

    // ENGINE1's pentanomial counts over the complete pairs (two engines).
    const Pentanomial& Pairs() const { return m_pairs.Counts(); }
    const std::optional<Sprt>& SprtTest() const { return m_sprt; }
    // The sequential test's decision: Continue until a bound was crossed, then fixed.
    Sprt::Decision SprtDecision() const { return m_decision; }
    // The log-likelihood ratio when a bound was crossed, and the finished games then.
    double DecidingLlr() const { return m_decidingLlr; }
    int DecidedAt() const { return m_decidedAt; }

  private:
    void AddPair(int game, int halfPoints);

    int m_finished = 0;
    std::vector<std::vector<HeadToHead>> m_versus;  // [engine][opponent]
    // Adds the times of the moves of `record` to each mover's.
    void AddTimes(const GameRecord& record);

    std::vector<std::array<int, game::kGameEndCount>> m_failures;  // [engine][end kind]
    std::vector<std::array<std::string, game::kGameEndCount>> m_firstReasons;
    std::vector<std::array<int, game::kGameEndCount>> m_firstReasonGames;  // the game of each
    std::vector<std::map<std::string, int>> m_forbidden;                   // [engine][cause]
    std::vector<MoveTimes> m_times;
    // A hash of each game's moves, 8 bytes a game: sorted and rid of repeats when they are counted.
    mutable std::vector<std::uint64_t> m_moveHashes;
    mutable int m_repeats = 0;  // repeats taken out of m_moveHashes
    PairTally m_pairs;
    std::optional<Sprt> m_sprt;
    Sprt::Decision m_decision = Sprt::Decision::Continue;
    double m_decidingLlr = 0.0;
    int m_decidedAt = 0;
};

}  // namespace quintor::match
