#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/LiveServe.h"
#include "match/records/RecordReader.h"
#include "match/records/RecordSet.h"
#include "match/report/HtmlReport.h"
#include "match/report/LiveReport.h"
#include "match/stats/Sprt.h"

namespace quintor::cli {

// "quintor-match watch RECORDS.jsonl... --serve ADDR:PORT": follows growing record files (the
// shards of a run on a cluster's shared folder, or one run's --json) and serves the live view of
// all their games, the report of the games recorded so far beneath the latest of them, until it
// is stopped (Ctrl-C). A game shows when its record is written: the games being played are not
// seen. Memory does not grow with the records: they are counted (RecordSet) and drawn
// (HtmlReport) a line at a time.
class WatchCommand {
  public:
    // How often the files are looked at.
    static constexpr int kPollMs = 250;

    WatchCommand(std::ostream& out, std::ostream& err);

    // The arguments after "watch". Returns the exit status once `stopRequested` (polled every
    // kPollMs) is true, or at once on bad usage.
    int Run(const std::vector<std::string>& args, const std::function<bool()>& stopRequested);

  private:
    // Counts and draws one record read from `path`; a record the set refuses (another schedule,
    // a game twice) is named and left out.
    void Take(const std::string& path, quintor::match::RecordReader::Entry& entry, LiveServe& live);

    std::ostream& m_out;
    std::ostream& m_err;
    std::optional<quintor::match::SprtParams> m_sprt;
    quintor::match::HtmlReport::Settings m_settings;
    std::optional<quintor::match::RecordSet> m_games;
    std::optional<quintor::match::LiveReport> m_report;
};

}  // namespace quintor::cli
