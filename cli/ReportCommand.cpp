#include "cli/ReportCommand.h"

#include <fstream>
#include <memory>
#include <optional>

#include "cli/MatchCommand.h"
#include "cmdline/Escape.h"
#include "cmdline/OptionParser.h"
#include "cmdline/ToolText.h"
#include "match/records/RecordReader.h"
#include "match/records/RecordSet.h"
#include "match/report/AtomicFile.h"
#include "match/schedule/Schedule.h"
#include "platform/FileSystem.h"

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
that needs no network: the standings and the crosstable, each engine's Elo
with its 95 % interval, the score and the Elo as games go on, the SPRT's
log-likelihood ratio, the failures with their reasons, and games to replay.

Options:
  -o, --output FILE      write the report to FILE (required)
      --sprt elo0=E0 elo1=E1 alpha=A beta=B
                         draw the sequential test's LLR with these settings,
                         those of the run (two engines)
      --replay-games N   keep the first N and the last N games for replay
                         (default 25)
  -h, --help             show this help and exit

Exit status: 0 when the report was written, 1 when it could not be or when
bad lines were skipped (each is named), 2 on bad usage, records of
different schedules or a game recorded twice.
)";
}

// One record file read line by line: the next record in it, one at a time.
class RecordStream {
  public:
    explicit RecordStream(std::string path)
        : m_path(std::move(path)),
          m_in(platform::FileSystem::NativePath(m_path), std::ios::binary) {}

    bool Opened() const { return static_cast<bool>(m_in); }
    const std::string& Path() const { return m_path; }

    // The next record, or nothing at the end of the file. A line that is no record is named on
    // `err` and skipped, counted in `skipped`.
    std::optional<RecordReader::Entry> Next(std::ostream& err, int& skipped) {
        std::string line;
        while (std::getline(m_in, line)) {
            ++m_line;
            if (m_in.eof()) {
                err << kProgram << ": warning: " << cmdline::Escape::Printable(m_path)
                    << ": the last line was cut short; its game is left out\n";
                return std::nullopt;
            }
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            Result<RecordReader::Entry> entry = RecordReader::ParseLine(line);
            if (entry) {
                entry->line = m_line;
                return std::move(*entry);
            }
            ++skipped;
            err << kProgram << ": warning: " << cmdline::Escape::Printable(m_path) << ":" << m_line
                << ": " << cmdline::Escape::Printable(entry.Message()) << "; line skipped\n";
        }
        return std::nullopt;
    }

  private:
    std::string m_path;
    std::ifstream m_in;
    int m_line = 0;
};

std::string Where(const RecordStream& stream, const RecordReader::Entry& entry) {
    return cmdline::Escape::Printable(stream.Path()) + ":" + std::to_string(entry.line);
}

}  // namespace

ReportCommand::ReportCommand(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

int ReportCommand::Run(const std::vector<std::string>& args) {
    std::string output;
    std::optional<SprtParams> sprt;
    int replayEach = HtmlReport::Settings().replayEach;
    bool help = false;
    const quintor::Result<std::vector<std::string>> operands = cmdline::OptionParser::Parse(
        args, {{"output", 'o', true, cmdline::OptionParser::Path("output", output)},
               {"sprt", '\0', true,
                [&sprt](const std::string& v) -> quintor::Result<void> {
                    quintor::Result<SprtParams> parsed = ParseSprt(v);
                    if (!parsed) {
                        return parsed.Failure();
                    }
                    sprt = *parsed;
                    return quintor::Success();
                },
                true},
               {"replay-games", '\0', true,
                cmdline::OptionParser::Number("replay-games", 0, kMaxReplayEach, replayEach)},
               {"help", 'h', false, cmdline::OptionParser::Flag(help)}});
    std::string error = operands ? std::string() : operands.Message();
    if (error.empty() && !help && operands->empty()) {
        error = "report needs one or more record files: RECORDS.jsonl...";
    } else if (error.empty() && !help && output.empty()) {
        error = "report needs the page to write: -o FILE";
    }
    if (!error.empty()) {
        m_err << cmdline::ToolText::UsageError(std::string(kProgram) + " report",
                                               cmdline::Escape::Printable(error));
        return MatchCommand::kExitUsage;
    }
    if (help) {
        m_out << ReportUsage();
        return MatchCommand::kExitOk;
    }
    quintor::Result<HtmlReport> report = Read(*operands, {sprt, replayEach});
    if (!report) {
        m_err << kProgram << ": report: " << report.Message() << "\n";
        return MatchCommand::kExitUsage;
    }
    if (const quintor::Result<void> written = AtomicFile::Replace(output, report->Html());
        !written) {
        m_err << kProgram << ": " << cmdline::Escape::Printable(written.Message()) << "\n";
        return MatchCommand::kExitError;
    }
    m_out << "Report of " << report->Games() << " games written to "
          << cmdline::Escape::Printable(output) << "\n";
    return m_skipped > 0 ? MatchCommand::kExitError : MatchCommand::kExitOk;
}

quintor::Result<HtmlReport> ReportCommand::Read(const std::vector<std::string>& files,
                                                const HtmlReport::Settings& settings) {
    std::vector<std::unique_ptr<RecordStream>> streams;
    std::vector<std::optional<RecordReader::Entry>> heads;
    for (const std::string& path : files) {
        streams.push_back(std::make_unique<RecordStream>(path));
        if (!streams.back()->Opened()) {
            return quintor::Fail("cannot open " + cmdline::Escape::Printable(path));
        }
        heads.push_back(streams.back()->Next(m_err, m_skipped));
    }
    std::optional<ScheduleTag> tag;
    std::optional<Schedule> schedule;
    std::optional<HtmlReport> report;
    std::vector<bool> seen;  // by game number: a game recorded twice is refused
    for (;;) {
        // The files are each in game order (shards are slices): the smallest head comes next.
        std::size_t next = heads.size();
        for (std::size_t i = 0; i < heads.size(); ++i) {
            if (heads[i] &&
                (next == heads.size() || heads[i]->record.game < heads[next]->record.game)) {
                next = i;
            }
        }
        if (next == heads.size()) {
            break;
        }
        RecordReader::Entry entry = std::move(*heads[next]);
        heads[next] = streams[next]->Next(m_err, m_skipped);
        if (!tag) {
            tag = entry.tag;
            schedule.emplace(tag->shape);
            seen.assign(schedule->Size() + 1, false);
            report.emplace(*tag, schedule->Size(), settings);
        }
        if (!(entry.tag == *tag)) {
            return quintor::Fail(Where(*streams[next], entry) + ": a record of another schedule (" +
                                 RecordSet::Describe(entry.tag) + ") than the first record's (" +
                                 RecordSet::Describe(*tag) + ")" + kOneRunPerFile);
        }
        GameRecord& record = entry.record;
        if (record.game < 1 || record.game > schedule->Size()) {
            return quintor::Fail(Where(*streams[next], entry) + ": game " +
                                 std::to_string(record.game) + " is not in the schedule");
        }
        if (seen[record.game]) {
            return quintor::Fail(Where(*streams[next], entry) + ": game " +
                                 std::to_string(record.game) + " is recorded twice" +
                                 kOneRunPerFile);
        }
        seen[record.game] = true;
        const ScheduledGame& planned = schedule->Game(record.game);
        if (record.xName != tag->engines[planned.xEngine] ||
            record.oName != tag->engines[planned.oEngine]) {
            return quintor::Fail(Where(*streams[next], entry) + ": game " +
                                 std::to_string(record.game) +
                                 " has other engines than the schedule puts there");
        }
        record.xEngine = planned.xEngine;
        record.oEngine = planned.oEngine;
        report->Add(record);
    }
    if (!report) {
        return quintor::Fail("no game records in the files given");
    }
    return std::move(*report);
}

}  // namespace quintor::cli
