#pragma once

#include <array>
#include <string>
#include <vector>

#include "match/records/GameRecord.h"
#include "match/stats/RatingFit.h"

namespace quintor::match {

// The tally of a tournament (any number of engines, two included) and its texts: the ranking
// table with each engine's games, score and Elo relative to the field (RatingFit), the crosstable
// of head-to-head scores, the failures, and the same numbers as one JSON document.
class Standings {
  public:
    // `names`: the engines in command-line order.
    Standings(std::vector<std::string> names, int plannedGames);

    // @pre record.xEngine and record.oEngine index `names`
    void Add(const GameRecord& record);

    int Finished() const { return m_finished; }
    // Games and points of engine `engine` so far.
    int Games(int engine) const;
    double Points(int engine) const;
    // The engine with the best score so far (most points per game, then most points, then the
    // first), and its points and games; -1 before any game.
    int Leader() const;

    // The summary for three or more engines, lines ending with a line feed: finished games,
    // the ranking table, the crosstable and the failure table.
    std::string Text(bool interrupted) const;
    // One JSON document with the same numbers, line end included.
    std::string Json(bool interrupted) const;

  private:
    struct Pair {
        int wins = 0;  // of the row engine against the column engine
        int losses = 0;
        int draws = 0;
        int Games() const { return wins + losses + draws; }
        double Points() const { return wins + draws / 2.0; }
    };

    // Engine indices in rank order, with the fit they were ranked by.
    std::vector<int> Ranked(const RatingFit& fit) const;
    RatingFit Fit() const;
    std::string RankingTable(const RatingFit& fit) const;
    std::string Crosstable(const std::vector<int>& order) const;
    std::string FailureTable(const std::vector<int>& order) const;

    std::vector<std::string> m_names;        // printable
    std::vector<std::string> m_recordNames;  // as in the records
    int m_planned;
    int m_finished = 0;
    std::vector<std::vector<Pair>> m_pairs;                  // [row][column]
    std::vector<std::array<int, kGameEndCount>> m_failures;  // [engine][end kind]
};

}  // namespace quintor::match
