#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "base/Result.h"
#include "match/report/HtmlReport.h"

namespace quintor::cli {

// "quintor-match report RECORDS.jsonl... -o report.html": reads the JSON records of one schedule
// (one run, or the shards of one) as streams, in game order across the files, and writes the
// HTML report of their games (HtmlReport). Memory does not grow with the number of games.
class ReportCommand {
  public:
    ReportCommand(std::ostream& out, std::ostream& err);

    // The arguments after "report". Returns the exit status.
    int Run(const std::vector<std::string>& args);

  private:
    // Feeds the records of `files` to a report; fails with why (bad usage: records of another
    // schedule, a game twice, no record at all).
    quintor::Result<quintor::match::HtmlReport> Read(
        const std::vector<std::string>& files,
        const quintor::match::HtmlReport::Settings& settings);

    std::ostream& m_out;
    std::ostream& m_err;
    int m_skipped = 0;  // bad lines skipped, each named on standard error
};

}  // namespace quintor::cli
