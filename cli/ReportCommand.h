#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Result.h"
#include "cmdline/OptionParser.h"
#include "match/records/RecordReader.h"
#include "match/report/HtmlReport.h"
#include "match/stats/Sprt.h"

namespace quintor::cli {

// How the report of records is drawn, for "report" and "watch": --sprt (the run's sequential
// test, drawn for two engines) and --replay-games N, into `sprt` and `replayEach`.
std::vector<cmdline::OptionParser::Option> ReportDrawingOptions(
    std::optional<quintor::match::SprtParams>& sprt, int& replayEach);
// Their --help lines, and -h's.
std::string ReportDrawingHelp();

// The end of a sub-command's reading of its command line: `error`, when there is one, said on
// `err` as a mistake of "quintor-match COMMAND" (exit status 2), else with `help` the `usage` on
// `out` (0); nothing when the command goes on.
std::optional<int> UsageOrHelp(std::ostream& out, std::ostream& err, const std::string& command,
                               const std::string& error, bool help, const std::string& usage);

// "quintor-match report RECORDS.jsonl... -o report.html": reads the JSON records of one schedule
// (one run, or the shards of one) as streams, in game order across the files, and writes the
// HTML report of their games (HtmlReport). Memory does not grow with the number of games.
class ReportCommand {
  public:
    ReportCommand(std::ostream& out, std::ostream& err);

    // The arguments after "report". Returns the exit status.
    int Run(const std::vector<std::string>& args);

  private:
    // Reads the records of `files` in game order, checks them as merge does (RecordSet), feeds
    // them to a report and writes it to `output`. Returns the exit status.
    int Write(const std::vector<std::string>& files,
              const std::optional<quintor::match::SprtParams>& sprt,
              const quintor::match::HtmlReport::Settings& settings, const std::string& output);
    // The next record of `reader`, naming and skipping the lines that are none; nothing at its
    // end. Fails when the file cannot be read.
    quintor::Result<std::optional<quintor::match::RecordReader::Entry>> Next(
        quintor::match::RecordReader::Reader& reader);

    std::ostream& m_out;
    std::ostream& m_err;
    int m_skipped = 0;  // bad lines skipped, each named on standard error
    std::string m_firstSkipped;          // why the first of them was skipped
    std::vector<std::string> m_cutShort;  // the files whose last line was cut short
};

}  // namespace quintor::cli
