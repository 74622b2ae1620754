#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Match.h"
#include "cli/MatchOptions.h"

// The quintor-match command as a whole: reads the command line, resolves the engines, plays the
// match, appends the records and prints the summary.
class MatchCommand {
  public:
    // Exit statuses. An interrupted match exits with 128 + the signal's number.
    static constexpr int kExitOk = 0;
    static constexpr int kExitError = 1;
    static constexpr int kExitUsage = 2;
    static constexpr int kExitSignalBase = 128;

    // `progress`: show a progress line on `err` (meant for a terminal; --quiet turns it off).
    MatchCommand(std::ostream& out, std::ostream& err, bool progress);

    // Runs the command with the arguments after the program name. `pendingSignal` is polled while
    // the games run; a non-zero result (the number of the signal received) stops the match.
    // Returns the exit status.
    int Run(const std::vector<std::string>& args, const std::function<int()>& pendingSignal);

  private:
    // Resolves the engines and checks the exchange directory; kExitOk or the exit status.
    int Prepare(const MatchOptions& options, MatchConfig& config);
    // Reads the openings and sets their order; kExitOk or the exit status.
    int PrepareOpenings(const MatchOptions& options, MatchConfig& config);

    std::ostream& m_out;
    std::ostream& m_err;
    bool m_progress;
};
