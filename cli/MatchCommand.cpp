#include "cli/MatchCommand.h"

#include <filesystem>
#include <random>

#include "cli/MatchOptions.h"
#include "cli/MergeCommand.h"
#include "cmdline/EngineOperand.h"
#include "cmdline/Escape.h"
#include "cmdline/ToolText.h"
#include "engine/ExchangeDir.h"
#include "match/EngineNames.h"
#include "match/Match.h"
#include "match/records/JsonWriter.h"
#include "match/records/RecordFile.h"
#include "match/records/RecordReader.h"
#include "match/records/SgfWriter.h"
#include "match/report/ProgressMeter.h"
#include "match/report/RunSummary.h"
#include "match/report/SummaryText.h"
#include "match/stats/Standings.h"
#include "match/stats/Summary.h"
#include "platform/FileSystem.h"

using namespace quintor::match;

namespace {

constexpr const char* kProgram = "quintor-match";

// The record files of a match; each is used only when its option was given.
struct Records {
    RecordFile json;
    RecordFile sgf;
    std::string schedule;  // the "schedule" member of every JSON record
    std::string error;     // why the last write failed

    bool Open(const MatchOptions& options) {
        if (!options.jsonPath.empty() && !json.Open(options.jsonPath)) {
            error = json.Error();
            return false;
        }
        if (!options.sgfPath.empty() && !sgf.Open(options.sgfPath)) {
            error = sgf.Error();
            return false;
        }
        return true;
    }

    bool Write(const GameRecord& record) {
        if (json.IsOpen() && !json.Append(JsonWriter::Format(record, schedule))) {
            error = json.Error();
            return false;
        }
        if (sgf.IsOpen() && !sgf.Append(SgfWriter::Format(record))) {
            error = sgf.Error();
            return false;
        }
        return true;
    }
};

// The running tally behind the progress line: the two-engine score, or the leader.
class Tally {
  public:
    Tally(const std::vector<std::string>& names, int planned, bool withOpenings,
          const std::optional<SprtParams>& sprt)
        : m_summary(names[0], names[1], planned, withOpenings),
          m_standings(names, planned),
          m_names(names),
          m_planned(planned),
          m_two(names.size() == 2) {
        if (sprt) {
            m_summary.EnableSprt(*sprt);
        }
    }

    // True once the sequential test (two engines only) has decided.
    bool Decided() const { return m_two && m_summary.SprtDecision() != Sprt::Decision::Continue; }

    void Add(const GameRecord& record) {
        if (m_two) {
            m_summary.Add(record);  // knows two engines only
        }
        m_standings.Add(record);
    }

    std::string Line() const {
        if (m_two) {
            return m_summary.ProgressLine();
        }
        const std::string line =
            "game " + std::to_string(m_standings.Finished()) + " of " + std::to_string(m_planned);
        const int leader = m_standings.Leader();
        if (leader < 0) {
            return line;
        }
        const double points = m_standings.Points(leader);
        return line + ": leader " + SummaryText::Printable(m_names[leader]) + " " +
               SummaryText::Fixed(points == static_cast<int>(points) ? "%.0f" : "%.1f", points) +
               "/" + std::to_string(m_standings.Games(leader));
    }

  private:
    Summary m_summary;
    Standings m_standings;
    std::vector<std::string> m_names;
    int m_planned;
    bool m_two;
};

}  // namespace

MatchCommand::MatchCommand(std::ostream& out, std::ostream& err, bool progress)
    : m_out(out), m_err(err), m_progress(progress) {}

int MatchCommand::Run(const std::vector<std::string>& args,
                      const std::function<bool()>& stopRequested) {
    if (!args.empty() && args[0] == "merge") {
        return MergeCommand(m_out, m_err).Run({args.begin() + 1, args.end()});
    }
    const quintor::Result<MatchOptions> parsed = ParseMatchOptions(args);
    if (!parsed) {
        m_err << ToolText::UsageError(kProgram, parsed.Message());
        return kExitUsage;
    }
    const MatchOptions& options = *parsed;
    if (options.help) {
        m_out << MatchUsage(kProgram);
        return kExitOk;
    }
    if (options.version) {
        m_out << ToolText::VersionLine(kProgram);
        return kExitOk;
    }

    MatchConfig config;
    std::vector<std::string> names;
    if (const int status = Prepare(options, config, names); status != kExitOk) {
        return status;
    }
    const ScheduleTag tag = ScheduleTag::Make(
        names, options.Shape(),
        config.openings ? ScheduleTag::Fingerprint(*config.openings) : std::string());
    const auto [first, last] = Schedule(tag.shape).Shard(options.shardIndex, options.shardCount);
    RecordSet games(tag, first, last);
    games.CheckOpenings(config.openings ? &*config.openings : nullptr);
    if (options.resume) {
        if (const int status = Resume(options, games); status != kExitOk) {
            return status;
        }
    }
    games.CheckOpenings(nullptr);  // the games played here start from their openings
    return Play(options, std::move(config), games, stopRequested);
}

int MatchCommand::Prepare(const MatchOptions& options, MatchConfig& config,
                          std::vector<std::string>& names) {
    config = {{}, {}, options.concurrency, options.timing, {}, std::nullopt, options.lineTiming};
    for (const std::string& engine : options.engines) {
        const EngineOperand operand = ParseEngineOperand(engine);
        config.engines.push_back({operand.name, {}, operand.link});
    }
    if (const auto missing = MatchHost::Resolve(config.engines)) {
        m_err << ToolText::EngineNotFound(kProgram, *missing);
        return kExitUsage;
    }
    // From here on an engine is known by the file name of the executable found: short, and the
    // same however it was typed (a path, a pattern).
    std::vector<std::string> paths;
    for (const EngineSpec& engine : config.engines) {
        paths.push_back(engine.path);
    }
    names = DistinctEngineNames(paths);
    for (std::size_t i = 0; i < names.size(); ++i) {
        config.engines[i].name = names[i];
    }
    if (const int status = OpenEngineLogs(options, config); status != kExitOk) {
        return status;
    }
    config.exchangeParent = ExchangeDir::Fetch(kProgram);
    if (!ExchangeDir::IsSafe(config.exchangeParent)) {
        m_err << ToolText::UnsafeExchangeDir(kProgram, config.exchangeParent);
        return kExitError;
    }
    return PrepareOpenings(options, config);
}

int MatchCommand::OpenEngineLogs(const MatchOptions& options, MatchConfig& config) {
    if (options.engineLogDir.empty()) {
        return kExitOk;
    }
    for (std::size_t i = 0; i < config.engines.size(); ++i) {
        const std::string name = std::to_string(i + 1) + "-" + config.engines[i].name + ".log";
        config.logs.push_back(std::make_shared<EngineLog>(FileSystem::PathText(
            FileSystem::NativePath(options.engineLogDir) / FileSystem::NativePath(name))));
        if (!config.logs.back()->Good()) {
            m_err << kProgram << ": cannot open the engine log "
                  << Escape::Printable(config.logs.back()->Path()) << "\n";
            return kExitError;
        }
    }
    return kExitOk;
}

int MatchCommand::PrepareOpenings(const MatchOptions& options, MatchConfig& config) {
    if (options.openingsPath.empty()) {
        return kExitOk;
    }
    std::string error;
    auto book = OpeningBook::Load(options.openingsPath,
                                  options.openingsFormat.value_or(OpeningFormat::Detect), error);
    if (!book) {
        m_err << kProgram << ": " << Escape::Printable(error) << "\n";
        return kExitUsage;
    }
    const int start = options.openingsStart.value_or(1);
    if (start > book->Size()) {
        m_err << kProgram << ": " << Escape::Printable(options.openingsPath)
              << ": --openings-start " << start << " is beyond its " << book->Size()
              << " openings\n";
        return kExitUsage;
    }
    const OpeningOrder order = options.openingsOrder.value_or(OpeningOrder::Sequential);
    const int seed = options.seed.value_or(
        static_cast<int>(std::random_device()() % (static_cast<unsigned>(kMaxSeed) + 1)));
    m_out << "Openings: " << Escape::Printable(Escape::ValidUtf8(book->Name())) << ", "
          << book->Size() << " in the " << FormatName(book->Format()) << " format, "
          << (order == OpeningOrder::Random ? "random order (seed " + std::to_string(seed) + ")"
                                            : std::string("file order"))
          << ", starting at " << start << "\n"
          << std::flush;
    config.openings.emplace(std::make_shared<const OpeningBook>(std::move(*book)), order, seed,
                            start);
    return kExitOk;
}

int MatchCommand::Resume(const MatchOptions& options, RecordSet& games) {
    const RecordReader::File file = RecordReader::ReadFile(options.jsonPath, true);
    if (!file.error.empty()) {
        m_err << kProgram << ": cannot resume: " << file.error << "\n";
        return kExitUsage;
    }
    for (const RecordReader::Entry& entry : file.entries) {
        if (const std::string error = games.Add(options.jsonPath, entry); !error.empty()) {
            m_err << kProgram << ": cannot resume: " << error << "\n";
            return kExitUsage;
        }
    }
    // Only now that the records are known to be ours may a cut-short line be dropped.
    for (const std::string& path : {options.jsonPath, options.sgfPath}) {
        bool dropped = false;
        std::string error;
        if (!path.empty() && !RecordFile::DropCutShortLine(path, dropped, error)) {
            m_err << kProgram << ": " << error << "\n";
            return kExitError;
        }
        if (dropped) {
            m_err << kProgram << ": warning: " << path
                  << ": the last line was cut short; dropped, its game is played again\n";
        }
    }
    return kExitOk;
}

int MatchCommand::Play(const MatchOptions& options, MatchConfig config, RecordSet& games,
                       const std::function<bool()>& stopRequested) {
    Records records;
    records.schedule = games.Tag().Json();
    if (!records.Open(options)) {
        m_err << kProgram << ": " << records.error << "\n";
        return kExitError;
    }
    config.games = games.Missing();
    Tally tally(games.Tag().engines, games.Planned(), !games.Tag().openings.empty(), options.sprt);
    for (const GameRecord& record : games.Sorted()) {
        tally.Add(record);
    }
    ProgressMeter meter(static_cast<int>(config.games.size()));
    const bool progress = m_progress && !options.quiet;
    Match match(std::move(config), [&](const GameRecord& record) {
        const bool written = records.Write(record);
        tally.Add(record);
        games.Add(record);
        meter.Played();
        if (tally.Decided()) {
            match.StopStarting();  // the running games still finish and are recorded
        }
        if (progress) {
            m_err << ToolText::Progress(tally.Line() + meter.Pace()) << std::flush;
        }
        return written;
    });
    const Match::Status status = match.Run(stopRequested);
    if (progress) {
        m_err << ToolText::ClearProgress() << std::flush;
    }
    const bool interrupted = status == Match::Status::Interrupted;
    const bool reported = Report(games, interrupted, options);
    if (status == Match::Status::Failed) {
        m_err << kProgram << ": " << match.Error()
              << (records.error.empty() ? "" : ": " + records.error) << "\n";
        return kExitError;
    }
    if (interrupted) {
        return kExitInterrupted;
    }
    return reported ? kExitOk : kExitError;
}

bool MatchCommand::Report(const RecordSet& games, bool interrupted, const MatchOptions& options) {
    const std::string& summaryJsonPath = options.summaryJsonPath;
    m_out << RunSummary::Text(games, interrupted, options.sprt) << std::flush;
    if (summaryJsonPath.empty()) {
        return true;
    }
    if (const std::string error = RunSummary::WriteJson(summaryJsonPath, games, interrupted);
        !error.empty()) {
        m_err << kProgram << ": " << error << "\n";
        return false;
    }
    return true;
}
