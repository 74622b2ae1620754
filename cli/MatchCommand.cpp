#include "cli/MatchCommand.h"

#include <filesystem>
#include <random>

#include "cli/JsonWriter.h"
#include "cli/Match.h"
#include "cli/MatchOptions.h"
#include "cli/RecordFile.h"
#include "cli/SgfWriter.h"
#include "cli/Summary.h"
#include "cmdline/Escape.h"
#include "cmdline/ToolText.h"
#include "engine/ExchangeDir.h"

namespace {

constexpr const char* kProgram = "quintor-match";

// The record files of a match; each is used only when its option was given.
struct Records {
    RecordFile json;
    RecordFile sgf;
    std::string error;  // why the last write failed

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
        if (json.IsOpen() && !json.Append(JsonWriter::Format(record))) {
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

}  // namespace

MatchCommand::MatchCommand(std::ostream& out, std::ostream& err, bool progress)
    : m_out(out), m_err(err), m_progress(progress) {}

int MatchCommand::Run(const std::vector<std::string>& args,
                      const std::function<int()>& pendingSignal) {
    const ParsedOptions parsed = ParseMatchOptions(args);
    if (!parsed.error.empty()) {
        m_err << ToolText::UsageError(kProgram, parsed.error);
        return kExitUsage;
    }
    const MatchOptions& options = parsed.options;
    if (options.help) {
        m_out << MatchUsage(kProgram);
        return kExitOk;
    }
    if (options.version) {
        m_out << ToolText::VersionLine(kProgram);
        return kExitOk;
    }

    MatchConfig config;
    if (const int status = Prepare(options, config); status != kExitOk) {
        return status;
    }
    Records records;
    if (!records.Open(options)) {
        m_err << kProgram << ": " << records.error << "\n";
        return kExitError;
    }

    Summary summary(config.engine1.name, config.engine2.name, options.games,
                    config.openings.has_value());
    if (options.sprt) {
        summary.EnableSprt(*options.sprt);
    }
    const bool progress = m_progress && !options.quiet;
    Match match(config, [&](const GameRecord& record) {
        const bool written = records.Write(record);
        summary.Add(record);
        if (summary.SprtDecision() != Sprt::Decision::Continue) {
            match.StopStarting();  // the running games still finish and are recorded
        }
        if (progress) {
            m_err << ToolText::Progress(summary.ProgressLine()) << std::flush;
        }
        return written;
    });
    int signal = 0;
    const Match::Status status = match.Run([&] {
        signal = pendingSignal();
        return signal != 0;
    });
    if (progress) {
        m_err << ToolText::ClearProgress() << std::flush;
    }
    m_out << summary.Text(status == Match::Status::Interrupted) << std::flush;
    if (status == Match::Status::Failed) {
        m_err << kProgram << ": " << match.Error()
              << (records.error.empty() ? "" : ": " + records.error) << "\n";
        return kExitError;
    }
    return status == Match::Status::Interrupted ? kExitSignalBase + signal : kExitOk;
}

int MatchCommand::Prepare(const MatchOptions& options, MatchConfig& config) {
    config = {{options.engine1, {}}, {options.engine2, {}}, options.games,
              options.concurrency,   options.timing,        {},
              std::nullopt};
    if (const auto missing = MatchHost::Resolve(config.engine1, config.engine2)) {
        m_err << ToolText::EngineNotFound(kProgram, *missing);
        return kExitUsage;
    }
    // From here on an engine is known by the file name of the executable found: short, and the
    // same however it was typed (a path, a pattern).
    for (EngineSpec* engine : {&config.engine1, &config.engine2}) {
        engine->name = std::filesystem::path(engine->path).filename().string();
    }
    config.exchangeParent = ExchangeDir::Fetch(kProgram);
    if (!ExchangeDir::IsSafe(config.exchangeParent)) {
        m_err << ToolText::UnsafeExchangeDir(kProgram, config.exchangeParent);
        return kExitError;
    }
    return PrepareOpenings(options, config);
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
