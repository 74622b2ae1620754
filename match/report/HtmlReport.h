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
// no network): the warnings the console gives, the standings with every figure the summary
// prints (for two engines the head-to-head Elo by games and by pairs, LOS, draw ratio, the
// pentanomial counts and the sequential test; for more the Elo relative to the field and the
// crosstable), the score and the Elo as games go on, the sequential test's LLR between its
// bounds, the failures by kind with their first reasons and each engine's move times, and a list
// of games that replay on a board with their moves listed.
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

    // Virtual draws added to each pairing for the ratings of a tournament whose plain fit has
    // an engine at +inf or -inf (RatingFit).
    static constexpr int kPriorDraws = 1;

    // `plannedGames`: the games of the schedule (or of the slice) the records belong to;
    // `tally`: the count of the games fed (with the sequential test, when there is one), which
    // must outlive the report.
    HtmlReport(const ScheduleTag& tag, int plannedGames, const Tally& tally, Settings settings);

    // @pre record.xEngine and record.oEngine are set (from the schedule) and below the number
    //      of engines; the tally has counted it; games arrive in game order
    void Add(const GameRecord& record);
    // A warning of the caller's own (lines of the records it skipped), shown with the others.
    void Warn(std::string text) { m_callerWarnings.push_back(std::move(text)); }

    int Games() const { return m_tally.Finished(); }
    const Tally& GetTally() const { return m_tally; }

    // The whole page.
    std::string Html() const;

  private:
    // The ratings of a tournament as the page shows them: the plain fit, or where it has an
    // engine at +inf or -inf the fit with a prior, with the plain one kept to say which.
    struct Ratings {
        RatingFit plain;
        std::optional<RatingFit> withPrior;
        const RatingFit& Shown() const { return withPrior ? *withPrior : plain; }
    };

    // The values the charts plot after the games counted so far: two engines: ENGINE1's score,
    // Elo, the ends of its interval and the LLR; more: each engine's score. Infinite ends stay
    // infinite (the chart draws them to its edge).
    ThinnedSeries::Point PointNow() const;
    std::string Title() const;
    std::string Meta() const;
    std::string Warnings() const;
    // Two engines: the score and every figure of the summary, by games, by pairs, the SPRT.
    std::string MatchFigures() const;
    // `ranked`: the engines in the order of the standings.
    std::string StandingsTable(const std::vector<int>& ranked, const Ratings& ratings) const;
    std::string RatingNote(const std::vector<int>& ranked, const Ratings& ratings) const;
    std::string Crosstable(const std::vector<int>& ranked) const;
    std::string FailureTable(const std::vector<int>& ranked) const;
    std::string MoveTimeTable(const std::vector<int>& ranked) const;
    std::string ReplayNote() const;
    // The numbers the script draws with, as one JSON document.
    std::string Data(const std::vector<int>& ranked, const Ratings& ratings) const;

    // What engines were warned of in their games (an exchange directory left spoilt).
    struct EngineWarnings {
        int count = 0;
        int firstGame = 0;
        std::string first;
    };

    ScheduleTag m_tag;
    int m_planned;
    Settings m_settings;
    const Tally& m_tally;
    ThinnedSeries m_series;
    ReplayShelf m_replays;
    std::string m_openingsFile;                 // as the records name it; empty: not named
    std::vector<EngineWarnings> m_engineWarned;  // by engine
    std::vector<std::string> m_callerWarnings;
};

}  // namespace quintor::match
