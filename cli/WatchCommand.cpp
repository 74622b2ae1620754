/*
 * Polls a set of growing record files and passes each new game to a live view and an HTML report.
 * Run checks the options, starts the server and then goes round the files until asked to stop,
 * sleeping between rounds. Take receives each record read: the first one creates the set and the
 * report, and later ones must fit that set. Trouble with a file or a record is warned of and the
 * loop goes on.
 */
#include "cli/WatchCommand.h"

#include <chrono>
#include <thread>

#include "cli/MatchCommand.h"
#include "cli/ReportCommand.h"
#include "cmdline/Escape.h"
#include "cmdline/OptionParser.h"
#include "cmdline/ToolText.h"
#include "match/records/RecordFollower.h"

namespace quintor::cli {

using namespace quintor::match;

namespace {

constexpr const char* kProgram = "quintor-match";

std::string WatchUsage() {
    return cmdline::ToolText::UsageLine("quintor-match watch",
                                        "--serve ADDR:PORT RECORDS.jsonl...") +
           R"(Follows growing JSON record files (--json) of one schedule, such as the
shards of a run on a cluster's shared folder, and serves a live view of all
their games to a browser: the latest finished games on their boards, above the
HTML report of the games recorded so far, kept current. A game shows once its
record is written: the games being played are not seen. A file that does not
exist yet is read once it does. Runs until stopped (Ctrl-C).

Options:
      --serve ADDR:PORT  where to serve the view (PORT alone: 127.0.0.1:PORT;
                         port 0: one the system picks); the address to open is
                         printed on standard error (required)
      --serve-token TOKEN  the token every request must then carry (at least
                         16 of A-Z a-z 0-9 - . _ ~; "random" makes one);
                         needed for an address other than this machine's own
)" + ReportDrawingHelp() + R"(
Bad lines and records of another schedule or a game recorded twice are named
on standard error and left out. Exit status: 2 on bad usage or an address
that cannot be served; else that of the stop signal (130 for Ctrl-C).
)";
}

}  // namespace

WatchCommand::WatchCommand(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

int WatchCommand::Run(const std::vector<std::string>& args,
                      const std::function<bool()>& stopRequested) {
    ServeOptions serve;
    bool help = false;
    std::vector<cmdline::OptionParser::Option> table = ServeOptionTable(serve, false);
    // These options write into members rather than locals, because Take needs the values later,
    // when the first record arrives.
    for (cmdline::OptionParser::Option& option :
         ReportDrawingOptions(m_sprt, m_settings.replayEach)) {
        table.push_back(std::move(option));
    }
    table.push_back({"help", 'h', false, cmdline::OptionParser::Flag(help)});
    const quintor::Result<std::vector<std::string>> files =
        cmdline::OptionParser::Parse(args, table);
    std::string error = files ? CheckServeOptions(serve) : files.Message();
    if (error.empty() && !help && files->empty()) {
        error = "watch needs one or more record files: RECORDS.jsonl...";
    } else if (error.empty() && !help && !serve.address) {
        error = "watch needs the address to serve at: --serve ADDR:PORT";
    }
    if (const std::optional<int> status =
            UsageOrHelp(m_out, m_err, "watch", error, help, WatchUsage())) {
        return *status;
    }
    // Three files give the title "Watching 3 record files"; a single one is named by its path.
    const std::string title =
        files->size() == 1 ? *files->begin() : std::to_string(files->size()) + " record files";
    // The server starts before any file is read, so an address that cannot be served ends the
    // command at once.
    quintor::Result<std::unique_ptr<LiveServe>> started =
        LiveServe::Start(serve, LiveView::Mode::Watch, "Watching " + title, m_err);
    if (!started) {
        m_err << started.Message();
        return MatchCommand::kExitUsage;
    }
    // `started` owns the server, which therefore lives until Run returns.
    LiveServe& live = **started;
    std::vector<RecordFollower> followers(files->begin(), files->end());
    std::vector<std::string> failing(followers.size());  // the last failure said, per file
    // Asked once a round, so a stop takes effect after the current polls and the sleep of kPollMs.
    while (!stopRequested()) {
        for (std::size_t i = 0; i < followers.size(); ++i) {
            RecordFollower& follower = followers[i];
            const quintor::Result<void> polled = follower.Poll(
                [&](RecordReader::Entry& entry) { Take(follower.Path(), entry, live); },
                [this](const quintor::Error& bad) {
                    m_err << kProgram << ": warning: " << cmdline::Escape::Printable(bad.message)
                          << "; line skipped\n";
                });
            // A failure is said when its text differs from the last one for this file. A
            // successful poll clears the text, so fail, fail, success, fail with the same reason
            // gives two warnings, not three.
            const std::string why = polled ? std::string() : polled.Message();
            if (why != failing[i] && !why.empty()) {
                m_err << kProgram << ": warning: " << cmdline::Escape::Printable(why) << "\n";
            }
            failing[i] = why;
        }
        // There is no report until the first record has come. After that this runs every round,
        // whether or not new records were read.
        if (m_report) {
            m_report->WriteIfBehind();
        }
        m_err << std::flush;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    if (m_report) {
        m_report->Ended();
    }
    // The loop ends only on a stop request, so this is the one status after a successful start.
    return MatchCommand::kExitInterrupted;
}

// Whichever file delivers a record first fixes the schedule for all of them; records that do not
// fit it are then left out one by one.
void WatchCommand::Take(const std::string& path, RecordReader::Entry& entry, LiveServe& live) {
    if (!m_games) {
        // The test is drawn for a match of two engines only.
        m_games.emplace(entry.tag, entry.tag.engines.size() == 2 ? m_sprt : std::nullopt);
        m_report.emplace(std::string(), m_games->Tag(), m_games->Planned(), m_games->GetTally(),
                         m_settings, [](const std::string&) {});
        // Done once, when the report is created. The report is not replaced afterwards, so the
        // view can go on following the same object.
        live.Follow(*m_report);
    }
    // Unlike the report command, a refused record does not end the run: it is named, and neither
    // the view nor the report gets it.
    if (const quintor::Result<void> taken = m_games->Add(path, entry); !taken) {
        m_err << kProgram << ": warning: " << cmdline::Escape::Printable(taken.Message())
              << "; left out\n";
        return;
    }
    // The set has counted the game by now, so the tally is up to date when the report is told of
    // it.
    live.View().Over(entry.record.game, &entry.record);
    (void)m_report->Finished(entry.record);
}

}  // namespace quintor::cli
