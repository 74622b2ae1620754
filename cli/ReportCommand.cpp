/*
 * Merges the games of one or more record files by game number and writes them as an HTML page. Run
 * parses the command line and calls Write, which holds one waiting record per file, refilled
 * through Next, and takes the lowest game number each time. A record passes the RecordSet's checks
 * before the report sees it. Next notes skipped and cut-short lines in members, which Write turns
 * into warnings on the page once all files are read. The drawing options and the usage-or-help
 * step are free functions, so that the watch command can use them too.
 */
#include "cli/ReportCommand.h"

#include <optional>

#include "cli/MatchCommand.h"
#include "cmdline/Escape.h"
#include "cmdline/OptionParser.h"
#include "cmdline/ToolText.h"
#include "match/records/RecordReader.h"
#include "match/records/RecordSet.h"
#include "match/report/AtomicFile.h"

namespace quintor::cli {

using namespace quintor::match;

namespace {

constexpr const char* kProgram = "quintor-match";
// The replay keeps the first and the last this many games at most.
constexpr int kMaxReplayEach = 1000;
// What a file of records holding two runs needs said: a run without --resume appends.
constexpr const char* kOneRunPerFile =
    ": the file holds more than one run (a run appends to its --json file unless it resumes); "
    "start a new run with a --json file of its own, or remove the old file first";

std::string ReportUsage() {
    return cmdline::ToolText::UsageLine("quintor-match report", "-o FILE RECORDS.jsonl...") +
           R"(Writes the HTML report of the games in the JSON records (--json) of one
schedule: the records of one run, or of its shards. The page is one file
that needs no network: the console's warnings, the standings with every
figure of the summary (a match's Elo head-to-head by games and by pairs, a
tournament's relative to the field), the score, the Elo and the SPRT's
log-likelihood ratio as games go on, the failures with their reasons, the
move times, and games to replay with their moves listed.

Options:
  -o, --output FILE      write the report to FILE (required)
)" + ReportDrawingHelp() + R"(
Exit status: 0 when the report was written, 1 when it could not be or when
bad lines were skipped (each is named), 2 on bad usage, records of
different schedules or a game recorded twice.
)";
}

}  // namespace

// The options keep references to both arguments, so these must live until parsing is done. A value
// whose option is not given stays as the caller set it.
std::vector<cmdline::OptionParser::Option> ReportDrawingOptions(std::optional<SprtParams>& sprt,
                                                                int& replayEach) {
    return {{"sprt", '\0', true,
             [&sprt](const std::string& v) -> quintor::Result<void> {
                 quintor::Result<SprtParams> parsed = ParseSprt(v);
                 if (!parsed) {
                     return parsed.Failure();
                 }
                 // Set only after the whole value has parsed, so a bad --sprt leaves the caller's
                 // settings alone.
                 sprt = *parsed;
                 return quintor::Success();
             },
             true},
            {"replay-games", '\0', true,
             cmdline::OptionParser::Number("replay-games", 0, kMaxReplayEach, replayEach)}};
}

// The default named in this text is written by hand, while Run takes it from HtmlReport::Settings:
// a change there needs one here.
std::string ReportDrawingHelp() {
    return R"(      --sprt elo0=E0 elo1=E1 alpha=A beta=B
                         draw the sequential test's LLR with these settings
                         (two engines); without it, with those the records
                         carry, when the run had a test
      --replay-games N   keep the first N and the last N games for replay
                         (default 25)
  -h, --help             show this help and exit
)";
}

// An error wins over help. The message is escaped here, so callers pass it raw.
std::optional<int> UsageOrHelp(std::ostream& out, std::ostream& err, const std::string& command,
                               const std::string& error, bool help, const std::string& usage) {
    if (!error.empty()) {
        err << cmdline::ToolText::UsageError(std::string(kProgram) + " " + command,
                                             cmdline::Escape::Printable(error));
        return MatchCommand::kExitUsage;
    }
    if (help) {
        out << usage;
        return MatchCommand::kExitOk;
    }
    return std::nullopt;
}

ReportCommand::ReportCommand(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

int ReportCommand::Run(const std::vector<std::string>& args) {
    std::string output;
    std::optional<SprtParams> sprt;
    int replayEach = HtmlReport::Settings().replayEach;
    bool help = false;
    std::vector<cmdline::OptionParser::Option> table = ReportDrawingOptions(sprt, replayEach);
    table.push_back({"output", 'o', true, cmdline::OptionParser::Path("output", output)});
    table.push_back({"help", 'h', false, cmdline::OptionParser::Flag(help)});
    const quintor::Result<std::vector<std::string>> operands =
        cmdline::OptionParser::Parse(args, table);
    std::string error = operands ? std::string() : operands.Message();
    // Only the first thing lacking is told: without files and without -o, the message is about the
    // files.
    if (error.empty() && !help && operands->empty()) {
        error = "report needs one or more record files: RECORDS.jsonl...";
    } else if (error.empty() && !help && output.empty()) {
        error = "report needs the page to write: -o FILE";
    }
    // Past this point the error was empty, so parsing succeeded and *operands can be read.
    if (const std::optional<int> status =
            UsageOrHelp(m_out, m_err, "report", error, help, ReportUsage())) {
        return *status;
    }
    return Write(*operands, sprt, {replayEach}, output);
}

// Loops over bad lines until it has a record or the end, so the caller sees just three outcomes: a
// record, an empty optional or a failure.
quintor::Result<std::optional<RecordReader::Entry>> ReportCommand::Next(
    RecordReader::Reader& reader) {
    RecordReader::Entry entry;
    quintor::Error bad;
    for (;;) {
        const quintor::Result<RecordReader::Reader::Line> line = reader.Next(entry, bad);
        if (!line) {
            return line.Failure();
        }
        switch (*line) {
            case RecordReader::Reader::Line::Record:
                return std::optional<RecordReader::Entry>(std::move(entry));
            case RecordReader::Reader::Line::Bad:
                ++m_skipped;
                m_err << kProgram << ": warning: " << cmdline::Escape::Printable(bad.message)
                      << "; line skipped\n";
                // Kept unescaped, as it goes into the page later; only the copy for the console is
                // made printable.
                if (m_firstSkipped.empty()) {
                    m_firstSkipped = bad.message;
                }
                break;
            case RecordReader::Reader::Line::End:
                // Write does not ask a reader again once its head is empty, so each cut-short file
                // is noted once.
                if (reader.Done().cutShort) {
                    m_cutShort.push_back(reader.Path() +
                                         ": the last line was cut short; its game is left out");
                    m_err << kProgram << ": warning: "
                          << cmdline::Escape::Printable(m_cutShort.back()) << "\n";
                }
                return std::optional<RecordReader::Entry>();
        }
    }
}

int ReportCommand::Write(const std::vector<std::string>& files,
                         const std::optional<SprtParams>& sprt,
                         const HtmlReport::Settings& settings, const std::string& output) {
    // Every refusal comes before the page is written, so a refused run leaves the output file as
    // it was.
    const auto refused = [this](const std::string& why) {
        m_err << kProgram << ": report: " << cmdline::Escape::Printable(why) << "\n";
        return MatchCommand::kExitUsage;
    };
    // The two vectors run in parallel with the files: heads[i] is the next record of readers[i],
    // or empty when that file has no more. All files are opened before the first game is taken, so
    // one that cannot be opened stops the run early.
    std::vector<RecordReader::Reader> readers;
    std::vector<std::optional<RecordReader::Entry>> heads;
    for (const std::string& path : files) {
        quintor::Result<RecordReader::Reader> opened = RecordReader::Reader::Open(path, false);
        if (!opened) {
            return refused(opened.Message());
        }
        readers.push_back(std::move(*opened));
        quintor::Result<std::optional<RecordReader::Entry>> head = Next(readers.back());
        if (!head) {
            return refused(head.Message());
        }
        heads.push_back(std::move(*head));
    }
    // The games are checked and counted by the set, whose tally the report reads.
    std::optional<RecordSet> games;
    // Reads the tally inside the set, so the set is declared first and destroyed last.
    std::optional<HtmlReport> report;
    std::optional<SprtParams> drawn;  // the test the LLR is drawn with
    bool otherSprt = false;           // a record named other settings (said once)
    for (;;) {
        // The files are each in game order (shards are slices): the smallest head comes next.
        std::size_t next = heads.size();
        // With heads 4, 2 and 7 the second file is taken; if its next record is game 5, the first
        // file's game 4 follows. Equal numbers go to the earlier file, so a game held by two files
        // comes up twice in a row. When all heads are empty, `next` keeps the value heads.size()
        // and the loop ends.
        for (std::size_t i = 0; i < heads.size(); ++i) {
            if (heads[i] &&
                (next == heads.size() || heads[i]->record.game < heads[next]->record.game)) {
                next = i;
            }
        }
        if (next == heads.size()) {
            break;
        }
        // Moved out before Next refills this head, since the record is still needed below.
        RecordReader::Entry entry = std::move(*heads[next]);
        quintor::Result<std::optional<RecordReader::Entry>> head = Next(readers[next]);
        if (!head) {
            return refused(head.Message());
        }
        heads[next] = std::move(*head);
        if (!games) {
            // The test is drawn for a match of two engines only: with the settings given, else
            // with those the run recorded.
            drawn = sprt ? sprt : entry.record.sprt;
            games.emplace(entry.tag, entry.tag.engines.size() == 2 ? drawn : std::nullopt);
            report.emplace(games->Tag(), games->Planned(), games->GetTally(), settings);
        } else if (!sprt && entry.record.sprt != drawn && !otherSprt) {
            otherSprt = true;
            const std::string warning =
                readers[next].Path() + ":" + std::to_string(entry.line) +
                ": the record names other SPRT settings than the first one; the LLR is drawn "
                "with the first one's (give --sprt to choose)";
            m_err << kProgram << ": warning: " << cmdline::Escape::Printable(warning) << "\n";
            report->Warn(warning);
        }
        // The set comes first: a record it refuses must not reach the report, and the tally has to
        // include this game by the time the report adds it.
        if (const quintor::Result<void> taken = games->Add(readers[next].Path(), entry); !taken) {
            const std::string& why = taken.Message();
            // The hint is chosen by phrases in the message of RecordSet::Add, so the wording there
            // and here must change together.
            const bool twoRuns = why.find("another schedule") != std::string::npos ||
                                 why.find("there twice") != std::string::npos;
            return refused(twoRuns ? why + kOneRunPerFile : why);
        }
        report->Add(entry.record);
    }
    // Files holding nothing but bad lines end here as well, with kExitUsage and no page.
    if (!report) {
        return refused("no game records in the files given");
    }
    // Added after the reading, when the count is final: three bad lines give "3 lines of the
    // records are no game record and left out", followed by the reason for the first.
    if (m_skipped > 0) {
        report->Warn(std::to_string(m_skipped) +
                     (m_skipped == 1 ? " line of the records is" : " lines of the records are") +
                     " no game record and left out; the first: " + m_firstSkipped);
    }
    for (const std::string& cut : m_cutShort) {
        report->Warn(cut);
    }
    if (const quintor::Result<void> written = AtomicFile::Replace(output, report->Html());
        !written) {
        m_err << kProgram << ": " << cmdline::Escape::Printable(written.Message()) << "\n";
        return MatchCommand::kExitError;
    }
    m_out << "Report of " << report->Games() << " games written to "
          << cmdline::Escape::Printable(output) << "\n";
    // Skipped lines give kExitError although the page was written; a cut-short last line is only
    // warned of and does not change the status.
    return m_skipped > 0 ? MatchCommand::kExitError : MatchCommand::kExitOk;
}

}  // namespace quintor::cli
