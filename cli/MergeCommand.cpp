#include "cli/MergeCommand.h"

#include "cli/MatchCommand.h"
#include "cmdline/Escape.h"
#include "cmdline/OptionParser.h"
#include "cmdline/ToolText.h"
#include "match/records/RecordReader.h"
#include "match/report/RunSummary.h"

using namespace quintor::match;

namespace {

constexpr const char* kProgram = "quintor-match";

std::string MergeUsage() {
    return ToolText::UsageLine("quintor-match merge", "RECORDS.jsonl...") +
           R"(Joins the JSON records (--json) of the shards or runs of one schedule and
prints the summary of all their games, as one run over all of them would.

Options:
      --summary-json FILE  write the final standings to FILE as JSON
  -h, --help             show this help and exit

Exit status: 0 when every game of the schedule is there, 1 when games are
missing (they are named) or on an error, 2 on bad usage, a game recorded
twice or records of different schedules.
)";
}

}  // namespace

MergeCommand::MergeCommand(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

int MergeCommand::Run(const std::vector<std::string>& args) {
    std::string summaryJson;
    bool help = false;
    const quintor::Result<std::vector<std::string>> operands = OptionParser::Parse(
        args, {{"summary-json", '\0', true, OptionParser::Path("summary-json", summaryJson)},
               {"help", 'h', false, OptionParser::Flag(help)}});
    std::string error = operands ? std::string() : Escape::Printable(operands.Message());
    if (error.empty() && !help && operands->empty()) {
        error = "merge needs one or more record files: RECORDS.jsonl...";
    }
    if (!error.empty()) {
        m_err << ToolText::UsageError(std::string(kProgram) + " merge", error);
        return MatchCommand::kExitUsage;
    }
    if (help) {
        m_out << MergeUsage();
        return MatchCommand::kExitOk;
    }
    std::optional<RecordSet> games;
    if (const std::optional<int> status = Read(*operands, games)) {
        return *status;
    }
    m_out << RunSummary::Text(*games, false) << std::flush;
    int status = MatchCommand::kExitOk;
    if (!summaryJson.empty()) {
        if (const std::string failed = RunSummary::WriteJson(summaryJson, *games, false);
            !failed.empty()) {
            m_err << kProgram << ": " << failed << "\n";
            status = MatchCommand::kExitError;
        }
    }
    if (games->Count() < games->Planned()) {
        m_err << kProgram << ": merge: " << games->Planned() - games->Count() << " of "
              << games->Planned() << " games are missing: " << games->MissingText() << "\n";
        status = MatchCommand::kExitError;
    }
    return status;
}

std::optional<int> MergeCommand::Read(const std::vector<std::string>& files,
                                      std::optional<RecordSet>& games) {
    for (const std::string& path : files) {
        const RecordReader::File file = RecordReader::ReadFile(path, false);
        if (!file.error.empty()) {
            m_err << kProgram << ": merge: " << Escape::Printable(file.error) << "\n";
            return MatchCommand::kExitUsage;
        }
        if (file.cutShort) {
            m_err << kProgram << ": warning: " << Escape::Printable(path)
                  << ": the last line was cut short; its game counts as missing\n";
        }
        for (const RecordReader::Entry& entry : file.entries) {
            if (!games) {
                games.emplace(entry.tag);
            }
            if (const std::string error = games->Add(path, entry); !error.empty()) {
                m_err << kProgram << ": merge: " << Escape::Printable(error) << "\n";
                return MatchCommand::kExitUsage;
            }
        }
    }
    if (!games) {
        m_err << kProgram << ": merge: no game records in the files given\n";
        return MatchCommand::kExitUsage;
    }
    return std::nullopt;
}
