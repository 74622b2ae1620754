#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Result.h"
#include "match/records/RecordSet.h"

namespace quintor::cli {

// "quintor-match merge [--summary-json FILE] RECORDS.jsonl...": joins the JSON records of the
// shards (or runs) of one schedule and prints the summary one run over all of them would print.
// The schedule is the one the records name. Records of another schedule, or a game recorded
// twice, are refused (exit 2); missing games are named (exit 1, after the summary of the games
// there are). A last line cut short in a file is dropped with a warning, as --resume does,
// but the file is left as it is; a line in the middle that is not a record is named and skipped
// (exit 1). The files are read one line at a time: memory does not grow with the games.
// With --samples OUT the files are sample files (--sample), joined into OUT in game order.
class MergeCommand {
  public:
    MergeCommand(std::ostream& out, std::ostream& err);

    // Runs with the arguments after "merge". Returns the exit status.
    int Run(const std::vector<std::string>& args);

  private:
    // merge --samples OUT FILES...: joins the sample files into `out`. Returns the exit status.
    int JoinSampleFiles(const std::vector<std::string>& files, const std::string& out);

    // Reads every file into one set, made from the first record found; warns of a cut-short last
    // line and of each line skipped. Fails with why, printable, when a file cannot be read, holds a
    // record that does not fit, or no file holds a record.
    quintor::Result<quintor::match::RecordSet> Read(const std::vector<std::string>& files);

    std::ostream& m_out;
    std::ostream& m_err;
    int m_badLines = 0;  // lines skipped that were not records
};

}  // namespace quintor::cli
