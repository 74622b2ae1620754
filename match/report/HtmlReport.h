#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match/report/ReplayShelf.h"
#include "match/report/ThinnedSeries.h"
#include "match/schedule/ScheduleTag.h"
#include "match/stats/RatingFit.h"
#include "match/stats/Sprt.h"
#include "match/stats/Tally.h"

namespace quintor::match {

// The match report as one self-contained HTML page (inline style, SVG drawn by an inline script,
// no network): the standings and the crosstable, each engine's Elo with its 95 % interval, the
// score and the Elo as games go on, the sequential test's LLR between its bounds, the failures by
// kind with their first reasons, and a list of games that replay on a board.
//
// An accumulator fed one game at a time, in game order: the report command feeds it the records
// it reads, the runner (--report) each game as it ends. It reads the counts from the tally of the
// games it is fed, which the caller keeps (the run's one tally) and counts each game into before
// handing it here. Its memory does not grow with the number of games: it holds a thinned series
// and a bounded number of games for replay.
class HtmlReport {
  public:
    struct Settings {
        int replayEach = 25;             // the first and the last this many games replay
        std::size_t seriesPoints = 400;  // the most points each chart keeps
    };

    // `plannedGames`: the games of the schedule (or of the slice) the records belong to;
    // `tally`: the count of the games fed (with the sequential test, when there is one), which
    // must outlive the report.
    HtmlReport(const ScheduleTag& tag, int plannedGames, const Tally& tally, Settings settings);

    // @pre record.xEngine and record.oEngine are set (from the schedule) and below the number
    //      of engines; the tally has counted it; games arrive in game order
    void Add(const GameRecord& record);

    int Games() const { return m_tally.Finished(); }
    const Tally& GetTally() const { return m_tally; }

    // The whole page.
    std::string Html() const;

  private:
    // The values the charts plot after the games counted so far: two engines: ENGINE1's score,
    // Elo, the ends of its interval and the LLR; more: each engine's score.
    ThinnedSeries::Point PointNow() const;
    std::string Heading() const;
    // `ranked`: the engines in the order of the standings, by their ratings `fit`.
    std::string StandingsTable(const std::vector<int>& ranked, const RatingFit& fit) const;
    std::string Crosstable(const std::vector<int>& ranked) const;
    std::string FailureTable() const;
    std::string ReplayNote() const;
    // The numbers the script draws with, as one JSON document.
    std::string Data(const std::vector<int>& ranked, const RatingFit& fit) const;

    // Forbidden moves are no engine failure to the tally, yet the report lists them with them.
    struct Forbidden {
        int count = 0;
        std::string firstCause;
    };

    ScheduleTag m_tag;
    int m_planned;
    Settings m_settings;
    const Tally& m_tally;
    ThinnedSeries m_series;
    ReplayShelf m_replays;
    std::vector<Forbidden> m_forbidden;  // by engine (X, who alone has forbidden moves)
};

}  // namespace quintor::match
