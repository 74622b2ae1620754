#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "match/GameObserver.h"
#include "match/report/HtmlReport.h"

namespace quintor::match {

// The HTML report of a run kept up to date on disk (--report): fed every game as it ends, it
// rewrites the page at most once every Interval, and always when the run ends, so its cost does
// not grow with the speed of the games. A page that cannot be written is said once, through
// `warn`, until one can be again. The same page may go to a publisher too (a live view), or to it
// alone (an empty path: no file).
class LiveReport : public GameObserver {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kInterval{1};

    // The report of the games `tally` counts, written to `path`. @pre `tally` outlives this
    LiveReport(std::string path, const ScheduleTag& tag, int plannedGames, const Tally& tally,
               HtmlReport::Settings settings, std::function<void(const std::string&)> warn,
               Clock clock = std::chrono::steady_clock::now);

    // A game recorded before this run (--resume), fed without writing the page.
    void Add(const GameRecord& record) { m_report.Add(record); }

    Result<void> Finished(const GameRecord& record) override;
    // Writes the page when games came since it was last written and the interval has passed: for
    // games that come in bursts (record files followed), whose last would wait for the next.
    void WriteIfBehind();
    void Ended() override { Write(); }

    const HtmlReport& Report() const { return m_report; }

    // Each page made from now on goes to `publish` too, in the caller's thread.
    void PublishTo(std::function<void(const std::string& html)> publish) {
        m_publish = std::move(publish);
    }

  private:
    void Write();

    std::string m_path;
    HtmlReport m_report;
    std::function<void(const std::string&)> m_warn;
    std::function<void(const std::string&)> m_publish;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_written{};  // the last write
    bool m_everWritten = false;
    bool m_failed = false;  // the last write failed
    bool m_behind = false;  // games came since the last write
};

}  // namespace quintor::match
