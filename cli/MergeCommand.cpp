/*
 * Gathers the game records of several files into a single set and prints one summary of them, or
 * joins sample files into one. Run checks the command line first and then takes one of the two
 * ways: JoinSampleFiles returns its own exit status, while Read hands back the set that Run prints
 * and measures against the planned number of games. Read also counts the lines it skips in
 * m_badLines, so Run can look at that count only after Read has returned.
 */
#include "cli/MergeCommand.h"

#include "cli/MatchCommand.h"
#include "cmdline/Escape.h"
#include "cmdline/OptionParser.h"
#include "cmdline/ToolText.h"
#include "match/records/RecordReader.h"
#include "match/report/RunSummary.h"
#include "match/samples/SampleJoin.h"

namespace quintor::cli {

using namespace quintor::match;

namespace {

constexpr const char* kProgram = "quintor-match";

std::string MergeUsage() {
    return cmdline::ToolText::UsageLine("quintor-match merge", "RECORDS.jsonl...") +
           "       quintor-match merge --samples OUT SAMPLES...\n" +
           R"(Joins the JSON records (--json) of the shards or runs of one schedule and
prints the summary of all their games, as one run over all of them would.
With --samples, joins their sample files (--sample, each with its index
SAMPLES.games) into OUT in game order: the file one run would have written.

Options:
      --summary-json FILE  write the final standings to FILE as JSON
      --samples OUT      join the sample files given into OUT (and OUT.games)
  -h, --help             show this help and exit

A line that is not a game record (cut short or damaged) is named and skipped;
its game counts as missing.

Exit status: 0 when every game of the schedule is there, 1 when games are
missing (they are named), a line was skipped or on an error, 2 on bad usage,
a game recorded twice or records of different schedules (with --samples: a
game in two files, files of another schedule or other --sample settings).
)";
}

}  // namespace

// Both streams are kept by reference and must outlive the command.
MergeCommand::MergeCommand(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

int MergeCommand::Run(const std::vector<std::string>& args) {
    std::string summaryJson;
    std::string samples;
    bool help = false;
    const quintor::Result<std::vector<std::string>> operands = cmdline::OptionParser::Parse(
        args,
        {{"summary-json", '\0', true, cmdline::OptionParser::Path("summary-json", summaryJson)},
         {"samples", '\0', true, cmdline::OptionParser::Path("samples", samples)},
         {"help", 'h', false, cmdline::OptionParser::Flag(help)}});
    // An empty error from here on means that parsing succeeded, which the later uses of *operands
    // rely on.
    std::string error = operands ? std::string() : cmdline::Escape::Printable(operands.Message());
    if (error.empty() && !help && operands->empty()) {
        error = samples.empty() ? "merge needs one or more record files: RECORDS.jsonl..."
                                : "merge --samples needs one or more sample files: SAMPLES...";
    }
    // The sample branch below returns before any summary is made, so --summary-json would
    // otherwise be dropped without a word.
    if (error.empty() && !samples.empty() && !summaryJson.empty()) {
        error = "--summary-json goes with record files, not with --samples";
    }
    // Mistakes come before help: --help only lifts the need for operands, and a bad option beside
    // it still ends with kExitUsage.
    if (!error.empty()) {
        m_err << cmdline::ToolText::UsageError(std::string(kProgram) + " merge", error);
        return MatchCommand::kExitUsage;
    }
    if (help) {
        m_out << MergeUsage();
        return MatchCommand::kExitOk;
    }
    if (!samples.empty()) {
        return JoinSampleFiles(*operands, samples);
    }
    quintor::Result<RecordSet> games = Read(*operands);
    if (!games) {
        // Printed as it is, since Read has already escaped its message.
        m_err << kProgram << ": merge: " << games.Message() << "\n";
        return MatchCommand::kExitUsage;
    }
    // The summary goes out before the checks below, so an incomplete set is summarised too. From
    // here the status can only change to kExitError, and one failure does not keep the next from
    // being told.
    m_out << RunSummary::Text(*games, false) << std::flush;
    int status = MatchCommand::kExitOk;
    if (!summaryJson.empty()) {
        if (const quintor::Result<void> written = RunSummary::WriteJson(summaryJson, *games, false);
            !written) {
            m_err << kProgram << ": " << written.Message() << "\n";
            status = MatchCommand::kExitError;
        }
    }
    // With 100 games planned and 97 read, this says that 3 of 100 games are missing.
    if (games->Count() < games->Planned()) {
        m_err << kProgram << ": merge: " << games->Planned() - games->Count() << " of "
              << games->Planned() << " games are missing: " << games->MissingText() << "\n";
        status = MatchCommand::kExitError;
    }
    if (m_badLines > 0) {
        m_err << kProgram << ": merge: " << m_badLines << (m_badLines == 1 ? " line" : " lines")
              << " skipped: not game records\n";
        status = MatchCommand::kExitError;
    }
    return status;
}

int MergeCommand::JoinSampleFiles(const std::vector<std::string>& files, const std::string& out) {
    const quintor::Result<JoinedSamples> joined = JoinSamples(files, out);
    if (!joined) {
        m_err << kProgram << ": merge: " << cmdline::Escape::Printable(joined.Message()) << "\n";
        return MatchCommand::kExitUsage;
    }
    for (const std::string& note : joined->notes) {
        m_err << kProgram << ": warning: " << cmdline::Escape::Printable(note) << "\n";
    }
    m_out << "Samples: " << joined->count << " of " << joined->planned << " games into "
          << cmdline::Escape::Printable(out) << "\n";
    // Missing games do not undo the join: the count has been printed by now, and only the exit
    // status tells the difference.
    if (!joined->missing.empty()) {
        m_err << kProgram << ": merge: " << joined->planned - joined->count << " of "
              << joined->planned << " games are missing: " << joined->missing << "\n";
        return MatchCommand::kExitError;
    }
    return MatchCommand::kExitOk;
}

quintor::Result<RecordSet> MergeCommand::Read(const std::vector<std::string>& files) {
    std::optional<RecordSet> games;
    // Each line is a record of its own: one that cannot be read takes no other game with it, so
    // it is named and skipped, and the games of the good lines still count. A record that
    // parses but does not fit the schedule is refused: the files are not of one run.
    const auto skip = [this](const quintor::Error& bad) {
        m_err << kProgram << ": warning: " << cmdline::Escape::Printable(bad.message)
              << "; the line is skipped\n";
        ++m_badLines;
        return quintor::Success();
    };
    for (const std::string& path : files) {
        const quintor::Result<RecordReader::FileEnd> file = RecordReader::ForEach(
            path, false,
            [&](RecordReader::Entry& entry) {
                // The set lives outside the loop over the files, so the very first record of them
                // all fixes the schedule; that record is then added like the others.
                if (!games) {
                    games.emplace(entry.tag);
                }
                return games->Add(path, entry);
            },
            skip);
        if (!file) {
            return quintor::Fail(cmdline::Escape::Printable(file.Message()));
        }
        // A cut-short line is not counted in m_badLines. It changes the exit status only through
        // its game: when another file holds that game, nothing is missing and this warning alone
        // leaves kExitOk.
        if (file->cutShort) {
            m_err << kProgram << ": warning: " << cmdline::Escape::Printable(path)
                  << ": the last line was cut short; its game counts as missing\n";
        }
    }
    if (!games) {
        return quintor::Fail("no game records in the files given");
    }
    return std::move(*games);
}

}  // namespace quintor::cli
