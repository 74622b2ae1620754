#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Result.h"
#include "cli/MatchOptions.h"
#include "match/Match.h"
#include "match/records/RecordSet.h"
#include "match/report/LiveReport.h"
#include "match/samples/SampleFile.h"
#include "platform/FileLock.h"

namespace quintor::cli {

// The quintor-match command as a whole: reads the command line, resolves the engines, plays the
// games of the schedule (or of its shard) that are not recorded yet, appends the records and
// prints the summary; "quintor-match merge ..." joins the records of several runs instead, and
// "quintor-match report ..." draws them as an HTML page.
class MatchCommand {
  public:
    // Exit statuses. The program ends an interrupted match by the stop signal itself (128 + its
    // number in a shell); Run returns kExitInterrupted, Ctrl-C's status, for it.
    static constexpr int kExitOk = 0;
    static constexpr int kExitError = 1;
    static constexpr int kExitUsage = 2;
    static constexpr int kExitInterrupted = 130;

    // `progress`: show a progress line on `err` (meant for a terminal; --quiet turns it off).
    MatchCommand(std::ostream& out, std::ostream& err, bool progress);

    // Runs the command with the arguments after the program name. `stopRequested` is polled while
    // the games run; once it is true the match stops. Returns the exit status.
    int Run(const std::vector<std::string>& args, const std::function<bool()>& stopRequested);

  private:
    // The steps below fail with the text for standard error, line end included.

    // Prepares the engines, folders, openings and records after the options were read, then
    // plays. Returns the exit status.
    int Start(const MatchOptions& options, const std::function<bool()>& stopRequested);
    // Prints the text of `error` and returns `status`.
    int Failed(const quintor::Error& error, int status);
    // The engines found, each named by its name= or else by the file name of its executable,
    // with their settings (bad usage on failure).
    quintor::Result<std::vector<quintor::match::EngineSpec>> ResolveEngines(
        const MatchOptions& options);
    // Makes a line engine's dir= absolute; fails when it is not a directory.
    static quintor::Result<void> WorkDirOf(quintor::match::EngineSpec& engine);
    // Names the resolved `engines`; fails when two go by one name.
    static quintor::Result<void> NameEngines(const MatchOptions& options,
                                             std::vector<quintor::match::EngineSpec>& engines);
    // Checks the exchange directory and makes the run's own in it, names the engines by their
    // ABOUT with --name-from-about, opens DIR/N-NAME.log for every engine when --engine-log DIR
    // was given and makes the line engines' folders (an error on failure).
    quintor::Result<void> PrepareFolders(const MatchOptions& options,
                                         quintor::match::MatchConfig& config);
    // Gives each line engine its folder of its own for the run: DIR/N-NAME with --engine-log
    // DIR, kept (made when missing, used as it is); else one in the run's directory, which goes
    // at the end.
    quintor::Result<void> MakeEngineFolders(const MatchOptions& options,
                                            quintor::match::MatchConfig& config);
    // --name-from-about: names each line engine without name= by its ABOUT line, the names kept
    // distinct; an engine that gives none keeps its file name, and is named on standard error.
    void NameFromAbout(const MatchOptions& options, quintor::match::MatchConfig& config);
    // The name the ABOUT line of `spec` gives it (started in a game directory of `parent`, or
    // its dir=, on the board of `rules`, then ended); fails with why there is none.
    static quintor::Result<std::string> AskName(const quintor::match::EngineSpec& spec,
                                                const std::string& parent,
                                                const game::Rules& rules);
    // --affinity: the CPUs of each of `workers` games at once (see MatchConfig::workerCpus), of
    // those we may use: one for each of its engines where there are enough, else one for the
    // game; said on the output. Bad usage when there are fewer CPUs than games.
    quintor::Result<std::vector<std::vector<int>>> CpusOfWorkers(int workers);
    // Reads the openings and sets their order; nothing without --openings (bad usage on failure).
    quintor::Result<std::optional<quintor::match::OpeningSchedule>> LoadOpenings(
        const MatchOptions& options);
    // Locks the JSON record file for the whole run, so that a second run on it is refused before
    // it reads or writes a byte (an error on failure).
    quintor::Result<void> LockRecords(const MatchOptions& options);
    // With --resume: takes the games already in the JSON records into `games`, after checking
    // them, reading the file one line at a time, and feeds them to `report` in the same pass
    // (bad usage on failure, the first bad line named).
    quintor::Result<void> TakeRecorded(const MatchOptions& options,
                                       quintor::match::RecordSet& games,
                                       quintor::match::LiveReport* report);
    // Drops a cut-short last line of each record file, with a warning (an error on failure).
    quintor::Result<void> DropCutShortLines(const MatchOptions& options);
    // Opens the file of --sample for the schedule of `games`; with --resume writes into it
    // afresh the games recorded. Returns the exit status: kExitOk, or what to exit with (the
    // error printed).
    int OpenSamples(const MatchOptions& options, const quintor::match::RecordSet& games,
                    quintor::match::SampleFile& samples);
    // Plays the missing games of `games`, handing each finished game to the run's observers
    // (the records, the tally, the progress and `report`), then prints the summary. Returns the
    // exit status.
    int Play(const MatchOptions& options, quintor::match::MatchConfig config,
             quintor::match::RecordSet& games, quintor::match::LiveReport* report,
             const std::function<bool()>& stopRequested);
    // Prints the summary of `games` and writes the summary document when asked; fails when the
    // document cannot be written (with why, no line end).
    quintor::Result<void> Report(const quintor::match::RecordSet& games, bool interrupted,
                                 const MatchOptions& options);

    // The HTML report of --report, kept up to date as the games end; nothing without it.
    std::optional<quintor::match::LiveReport> StartReport(const MatchOptions& options,
                                                          const quintor::match::RecordSet& games);

    std::ostream& m_out;
    std::ostream& m_err;
    bool m_progress;
    platform::FileLock m_recordsLock;  // held on the JSON record file while the run lasts
    // Held while the run's observers take a game or its end (the live view reads them too).
    std::mutex m_observing;
};

}  // namespace quintor::cli
