/*
 * Runs one match from its command line to its exit status, or hands over to merge, report or watch
 * when that word comes first. Start readies what the games need (engines, folders, openings,
 * earlier records, the live view) and Play opens the record files and runs the games. A finished
 * game passes through a chain of observers under m_observing: written first, then counted into the
 * RecordSet, then shown. The progress line, the summary and the decision to stop early read that
 * one set, so a game must be counted before they look.
 */
#include "cli/MatchCommand.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "cli/LiveServe.h"
#include "cli/MatchOptions.h"
#include "cli/MergeCommand.h"
#include "cli/ReportCommand.h"
#include "cli/WatchCommand.h"
#include "cmdline/EngineOperand.h"
#include "cmdline/Escape.h"
#include "cmdline/RuleOptions.h"
#include "cmdline/ToolText.h"
#include "engine/ExchangeDir.h"
#include "engine/FailureReason.h"
#include "engine/LineEngine.h"
#include "match/EngineNames.h"
#include "match/GameObserver.h"
#include "match/Match.h"
#include "match/records/JsonWriter.h"
#include "match/records/PgnWriter.h"
#include "match/records/RecordFile.h"
#include "match/records/RecordReader.h"
#include "match/records/SgfWriter.h"
#include "match/report/AtomicFile.h"
#include "match/report/LiveReport.h"
#include "match/report/LogProgress.h"
#include "match/report/ProgressMeter.h"
#include "match/report/RunSummary.h"
#include "match/samples/SampleFile.h"
#include "match/stats/Standings.h"
#include "match/stats/Summary.h"
#include "match/stats/Tally.h"
#include "platform/Affinity.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "platform/Sandbox.h"

namespace quintor::cli {

using namespace quintor::match;

namespace {

constexpr const char* kProgram = "quintor-match";

// The record files of a match; each is used only when its option was given.
struct Records : GameObserver {
    RecordFile json;
    RecordFile sgf;
    RecordFile pgn;
    SampleFile samples;
    std::string schedule;  // the "schedule" member of every JSON record

    // A file whose option is missing stays closed, and Finished skips it by asking IsOpen. The
    // samples are not opened here: OpenSamples does that, as they also need the schedule and, on a
    // resume, the games already recorded.
    quintor::Result<void> Open(const MatchOptions& options) {
        if (!options.jsonPath.empty()) {
            if (auto opened = json.Open(options.jsonPath); !opened) {
                return opened;
            }
        }
        if (!options.sgfPath.empty()) {
            if (auto opened = sgf.Open(options.sgfPath); !opened) {
                return opened;
            }
        }
        if (!options.pgnPath.empty()) {
            return pgn.Open(options.pgnPath);
        }
        return quintor::Success();
    }

    // Writes one game to each open file, and the first failure ends it, so a game may be in the
    // JSON file and not in the ones after it. JSON goes first: it is the file that a resume reads
    // to learn which games were played.
    quintor::Result<void> Finished(const GameRecord& record) override {
        if (json.IsOpen()) {
            if (auto written = json.Append(JsonWriter::Format(record, schedule)); !written) {
                return written;
            }
        }
        if (sgf.IsOpen()) {
            if (auto written = sgf.Append(SgfWriter::Format(record)); !written) {
                return written;
            }
        }
        if (pgn.IsOpen()) {
            if (auto written = pgn.Append(PgnWriter::Format(record, PgnWriter::Today())); !written) {
                return written;
            }
        }
        if (samples.IsOpen()) {
            return samples.Add(record);
        }
        return quintor::Success();
    }
};

// Watches the engines' starts in the games of a run: says at once when an engine that has never
// started fails to start, and whether any game could be played at all.
class StartWatch {
  public:
    // Keeps a reference to the list, so the list must outlive this object. The engine numbers in a
    // record are indexes into it.
    explicit StartWatch(const std::vector<EngineSpec>& engines)
        : m_engines(engines), m_moved(engines.size(), false), m_told(engines.size(), false) {}

    // Takes a finished game; returns the warning to print now, or nothing.
    std::string Add(const GameRecord& record) {
        // Opening stones are skipped because no engine chose them. Even indexes are X's: with 4
        // opening moves and 6 moves in all, index 4 marks X's engine and index 5 marks O's as
        // having moved.
        for (std::size_t i = record.openingMoves; i < record.moves.size(); ++i) {
            m_moved[i % 2 == 0 ? record.xEngine : record.oEngine] = true;
        }
        // Any other ending, even a crash or a lost game on time, means that the engines were
        // started, so the run counts as played.
        if (record.outcome.end != game::GameEnd::LaunchFailed) {
            m_played = true;
            return {};
        }
        const int failed = LoserSide(record) == 0 ? record.xEngine : record.oEngine;
        // An engine that has moved in an earlier game is plainly installed and able to start, and
        // one already named needs no second warning. So each engine is warned about once at most.
        if (m_moved[failed] || m_told[failed]) {
            return {};
        }
        m_told[failed] = true;
        const EngineSpec& engine = m_engines[failed];
        return std::string(kProgram) + ": " + cmdline::Escape::Printable(engine.name) +
               " could not be started: " + cmdline::Escape::Printable(record.outcome.cause) + "\n" +
               kProgram + ": check it with: quintor-doctor " +
               cmdline::Escape::Printable(cmdline::OperandPrefix(engine.link, engine.path) +
                                          engine.path) +
               "\n";
    }

    // True once a game ended otherwise than by a failed start.
    bool Played() const { return m_played; }

  private:
    const std::vector<EngineSpec>& m_engines;
    std::vector<bool> m_moved;  // the engine has made a move in this run
    std::vector<bool> m_told;   // its failure to start was said
    bool m_played = false;
};

// Counts each game into the run's set (the tally every other view reads), and stops starting
// games once the sequential test has decided.
class TallyObserver : public GameObserver {
  public:
    TallyObserver(RecordSet& games, std::function<void()> decided)
        : m_games(games), m_decided(std::move(decided)) {}

    quintor::Result<void> Finished(const GameRecord& record) override {
        m_games.Add(record);
        // The decision stays in the tally, so each game that finishes after it comes here again
        // and calls m_decided once more. The callback must bear being repeated.
        if (m_games.GetTally().SprtDecision() != Sprt::Decision::Continue) {
            m_decided();  // the running games still finish and are recorded
        }
        return quintor::Success();
    }

  private:
    RecordSet& m_games;
    std::function<void()> m_decided;
};

// --stop-on-failure: the first game lost by a crash, the time, the memory limit (the kernel's
// stop of an engine over it is a crash of its own kind) or a failed start stops the match
// (the running games still finish and are recorded), and is named.
class FailureStop : public GameObserver {
  public:
    explicit FailureStop(std::function<void()> stop) : m_stop(std::move(stop)) {}

    quintor::Result<void> Finished(const GameRecord& record) override {
        const game::GameEnd end = record.outcome.end;
        // m_first doubles as the flag that the match was stopped: once it holds a text, later
        // failures neither replace it nor call m_stop again. Endings not listed here, such as an
        // illegal move, let the match go on.
        if (m_first.empty() &&
            (end == game::GameEnd::Crashed || end == game::GameEnd::Timeout ||
             end == game::GameEnd::Memory || end == game::GameEnd::LaunchFailed)) {
            m_first = "game " + std::to_string(record.game) + " (" + record.xName + " vs " +
                      record.oName + ") ended " + std::string(game::EndName(end)) + ": " +
                      record.outcome.cause;
            m_stop();
        }
        return quintor::Success();
    }

    // The failure that stopped the match; empty when none did.
    const std::string& First() const { return m_first; }

  private:
    std::function<void()> m_stop;
    std::string m_first;
};

// The run's own exchange directory ("pid-<id>/"), which holds its games' folders: removed when
// the run is over, however it ends short of being killed outright (a later run removes it then).
struct RunDir {
    std::string path;
    ~RunDir() { engine::ExchangeDir::RemoveProcessDir(path); }
};

// True when some engine failed with a reason in words.
bool HasFailureReasons(const Tally& tally) {
    // One reason from one engine is enough. Report uses the answer to decide whether a hint about
    // keeping the engines' standard error is worth printing.
    for (int i = 0; i < tally.Engines(); ++i) {
        for (const std::string& reason : tally.FirstReasons(i)) {
            if (!reason.empty()) {
                return true;
            }
        }
    }
    return false;
}

// The progress line: the two-engine score, or the leader.
std::string ProgressLine(const Tally& tally, const RecordSet& games) {
    const std::vector<std::string>& names = games.Tag().engines;
    if (names.size() == 2) {
        return Summary(tally, names[0], names[1], games.Planned()).ProgressLine();
    }
    return Standings(tally, names, games.Planned()).ProgressLine();
}

// What standard error says as the games end: a failed start at once, and the progress, as a
// rewritten line on a terminal or a whole line every N games in a log.
class ProgressObserver : public GameObserver {
  public:
    // `terminal` and `log` choose between a rewritten line and whole lines; when both are false no
    // progress is shown. The warnings of failed starts and the lines of `logGames` do not depend
    // on either.
    ProgressObserver(std::ostream& err, const RecordSet& games,
                     const std::vector<EngineSpec>& engines, int toPlay, bool terminal, bool log,
                     int every, bool logGames)
        : m_err(err),
          m_games(games),
          m_starts(engines),
          m_meter(toPlay),
          m_terminal(terminal),
          m_log(log),
          m_logGames(logGames),
          m_progressLog(every, games.GetTally(), games.Tag().engines, games.Planned()) {}

    // Must run after TallyObserver, since the progress is read from the tally and should include
    // this game. The meter is told of the game first, so that the pace counts it too.
    quintor::Result<void> Finished(const GameRecord& record) override {
        m_meter.Played();
        ++m_recorded;
        // On a terminal the progress line is still standing where the warning would go, so it is
        // cleared first. It is drawn again at the end of this method.
        if (const std::string warning = m_starts.Add(record); !warning.empty()) {
            if (m_terminal) {
                m_err << cmdline::ToolText::ClearProgress();
            }
            m_err << warning << std::flush;
        }
        if (m_logGames) {
            if (m_terminal) {
                m_err << cmdline::ToolText::ClearProgress();
            }
            m_err << LogProgress::GameLine(record, m_games.Planned()) << std::flush;
        }
        // The terminal line is redrawn for every game. The log instead asks m_progressLog, which
        // has been given the interval, what to say after this game.
        if (m_terminal) {
            m_err << cmdline::ToolText::Progress(ProgressLine(m_games.GetTally(), m_games) +
                                                 m_meter.Pace())
                  << std::flush;
        } else if (m_log) {
            m_err << m_progressLog.After() << std::flush;
        }
        return quintor::Success();
    }

    // Takes the progress line away so that what is printed next starts on an empty line. A log has
    // only whole lines and needs nothing.
    void Ended() override {
        if (m_terminal) {
            m_err << cmdline::ToolText::ClearProgress() << std::flush;
        }
    }

    // Games recorded by this run.
    int Recorded() const { return m_recorded; }
    const StartWatch& Starts() const { return m_starts; }

  private:
    std::ostream& m_err;
    const RecordSet& m_games;
    StartWatch m_starts;
    ProgressMeter m_meter;
    bool m_terminal;
    bool m_log;
    bool m_logGames;  // --log-games: a line for every finished game
    const LogProgress m_progressLog;
    int m_recorded = 0;
};

}  // namespace

// `progress` says that a rewritten line may be used on `err`. False does not mean silence: Play
// then asks for whole lines, and only the quiet option turns both off.
MatchCommand::MatchCommand(std::ostream& out, std::ostream& err, bool progress)
    : m_out(out), m_err(err), m_progress(progress) {}

// A subcommand is known only as the very first argument and gets the arguments after it: "report
// a.json" passes on just "a.json". Anything else is read as the options of a match.
int MatchCommand::Run(const std::vector<std::string>& args,
                      const std::function<bool()>& stopRequested) {
    if (!args.empty() && args[0] == "merge") {
        return MergeCommand(m_out, m_err).Run({args.begin() + 1, args.end()});
    }
    if (!args.empty() && args[0] == "report") {
        return ReportCommand(m_out, m_err).Run({args.begin() + 1, args.end()});
    }
    if (!args.empty() && args[0] == "watch") {
        return WatchCommand(m_out, m_err).Run({args.begin() + 1, args.end()}, stopRequested);
    }
    const quintor::Result<MatchOptions> parsed = ParseMatchOptions(args);
    if (!parsed) {
        m_err << cmdline::ToolText::UsageError(kProgram, parsed.Message());
        return kExitUsage;
    }
    const MatchOptions& options = *parsed;
    if (options.help) {
        m_out << MatchUsage(kProgram);
        return kExitOk;
    }
    if (options.version) {
        m_out << cmdline::ToolText::VersionLine(kProgram);
        return kExitOk;
    }

    return Start(options, stopRequested);
}

// Prints the message as it stands, so it must already hold the program's name and a line end.
// Messages without them are printed by the code that has them, not through here.
int MatchCommand::Failed(const quintor::Error& error, int status) {
    m_err << error.message;
    return status;
}

// The order of the steps carries rules. The sandbox is on before PrepareFolders, which may already
// start engines to ask their names. The names are final before the tag is made from them. The
// records are locked before they are read, and read before a cut-short line is dropped. The live
// view comes last, so that it opens on a report that holds the resumed games.
int MatchCommand::Start(const MatchOptions& options, const std::function<bool()>& stopRequested) {
    quintor::Result<std::vector<EngineSpec>> engines = ResolveEngines(options);
    if (!engines) {
        return Failed(engines.Failure(), kExitUsage);
    }
    if (options.sandbox) {
        if (const quintor::Result<void> on = platform::Sandbox::Enable(); !on) {
            m_err << kProgram << ": --sandbox: " << on.Message() << "\n";
            return kExitError;
        }
        // Unlike a sandbox that cannot be enabled, a gap in the process limit is only reported and
        // the run goes on.
        if (const std::string gap = platform::Sandbox::ProcessLimitGap(); !gap.empty()) {
            m_err << kProgram << ": --sandbox: " << gap << "\n";
        }
    }
    // The note is of use only when some engine has a limit; 0 means none. It too does not stop the
    // run.
    if (std::any_of(engines->begin(), engines->end(),
                    [](const EngineSpec& e) { return e.setup.memoryLimit > 0; })) {
        if (const std::string gap = platform::ChildProcess::MemoryLimitGap(); !gap.empty()) {
            m_err << kProgram << ": note: " << gap << "\n";
        }
    }
    MatchConfig config;
    config.engines = std::move(*engines);
    config.concurrency = options.concurrency;
    config.rules = options.rules;
    config.drawAfter = options.drawAfter;
    config.sprt = options.sprt;
    if (options.affinity) {
        quintor::Result<std::vector<std::vector<int>>> cpus = CpusOfWorkers(options.concurrency);
        if (!cpus) {
            return Failed(cpus.Failure(), kExitUsage);
        }
        config.workerCpus = std::move(*cpus);
    }
    // Lives until Start returns, by whichever path. Play has returned by then and its Match is
    // gone, so the directory is not removed under a running game.
    RunDir runDir;
    const quintor::Result<void> ready = PrepareFolders(options, config);
    runDir.path = config.exchangeParent;  // removed at the end, also when not all is ready
    if (!ready) {
        return Failed(ready.Failure(), kExitError);
    }
    // Comes after PrepareFolders because it needs the run's own directory. The first engine that
    // cannot be readied ends the run.
    for (const EngineSpec& engine : config.engines) {
        // Before the first game: a Windows engine's Wine prefix, made once for the run.
        if (const quintor::Result<void> ready =
                platform::Sandbox::Prepare(engine.path, config.exchangeParent);
            !ready) {
            m_err << kProgram << ": --sandbox: " << ready.Message() << "\n";
            return kExitError;
        }
    }
    quintor::Result<std::optional<OpeningSchedule>> openings = LoadOpenings(options);
    if (!openings) {
        return Failed(openings.Failure(), kExitUsage);
    }
    config.openings = std::move(*openings);
    // Collected only now: PrepareFolders may have renamed engines by their ABOUT answers, and the
    // tag, the report and the view's title must all show the final names.
    std::vector<std::string> names;
    for (const EngineSpec& engine : config.engines) {
        names.push_back(engine.name);
    }
    const ScheduleTag tag = ScheduleTag::Make(
        names, options.Shape(),
        config.openings ? ScheduleTag::Fingerprint(*config.openings) : std::string(),
        options.rules);
    // The shard only narrows the range of games this run takes. It is no part of the tag, so the
    // shards of one match carry the same tag.
    const auto [first, last] = Schedule(tag.shape).Shard(options.shardIndex, options.shardCount);
    RecordSet games(tag, first, last, options.sprt);
    // For the recorded games that a resume reads below. The pointer leads into config, which is
    // moved away in the last line of this method, so the check is switched off again before that.
    games.CheckOpenings(config.openings ? &*config.openings : nullptr);
    // Held before the file is read, so that no other run that takes the lock can add games between
    // our reading and our writing.
    if (const quintor::Result<void> locked = LockRecords(options); !locked) {
        return Failed(locked.Failure(), kExitError);
    }
    std::optional<LiveReport> report = StartReport(options, games);
    // The recorded games go into the set and into the report, if there is one, so Play later sees
    // only what is missing and the first page already shows the earlier games.
    if (options.resume) {
        if (const quintor::Result<void> resumed =
                TakeRecorded(options, games, report ? &*report : nullptr);
            !resumed) {
            return Failed(resumed.Failure(), kExitUsage);
        }
        // Only now that the records are known to be ours may a cut-short line be dropped.
        if (const quintor::Result<void> dropped = DropCutShortLines(options); !dropped) {
            return Failed(dropped.Failure(), kExitError);
        }
    }
    games.CheckOpenings(nullptr);  // the games played here start from their openings
    // Declared after `report` and so destroyed before it: the destructor of LiveServe still calls
    // the report to remove its callback.
    std::unique_ptr<LiveServe> live;
    if (options.serve.address) {
        // Refused before any game: a port in use, an address not of this machine.
        quintor::Result<std::unique_ptr<LiveServe>> started =
            LiveServe::Start(options.serve, LiveView::Mode::Match, RunTitle(names), m_err);
        if (!started) {
            return Failed(started.Failure(), kExitUsage);
        }
        live = std::move(*started);
        // There is a report here even without a report file, because StartReport makes one
        // whenever an address is given. m_observing is the lock that Play holds while it feeds the
        // report, which is what Follow asks of its guard.
        live->Follow(*report, &m_observing);
        config.events = &live->View();
        config.engineMessages = options.serve.messages;
    }
    return Play(options, std::move(config), games, report ? &*report : nullptr, stopRequested);
}

// Turns the settings into engines in steps that build on each other: Resolve finds the
// executables, NameEngines makes names from the paths found, and the refusal at the end can then
// use those names. The list keeps the order of options.engines, and NameEngines and NameFromAbout
// rely on that when they look up settings by index.
quintor::Result<std::vector<EngineSpec>> MatchCommand::ResolveEngines(const MatchOptions& options) {
    std::vector<EngineSpec> engines;
    for (const cmdline::EngineSettings& settings : options.engines) {
        EngineSpec spec{settings.cmd, {}, settings.Link()};
        spec.setup.arguments = settings.args.value_or(std::vector<std::string>());
        spec.setup.workDir = settings.dir.value_or(std::string());
        spec.setup.info = settings.LineInfo();
        spec.setup.boardEveryMove = settings.boardEveryMove.value_or(false);
        // Its own tc= sets its limits; the margin and the start wait stay the match's.
        spec.lineTiming = options.lineTiming;
        if (settings.tc) {
            spec.lineTiming.moveMs = settings.tc->moveMs;
            spec.lineTiming.gameMs = settings.tc->gameMs;
            spec.lineTiming.incMs = settings.tc->incMs;
        }
        spec.fileTiming = options.timing;
        // The engine's own value wins over the match's whenever it was given, also when it is 0;
        // only a missing one falls back.
        spec.setup.memoryLimit = settings.memory.value_or(options.memoryLimit);
        engines.push_back(std::move(spec));
    }
    if (const auto missing = MatchHost::Resolve(engines)) {
        return quintor::Fail(cmdline::ToolText::EngineNotFound(kProgram, *missing));
    }
    for (EngineSpec& engine : engines) {
        if (const quintor::Result<void> dir = WorkDirOf(engine); !dir) {
            return dir.Failure();
        }
    }
    if (const quintor::Result<void> named = NameEngines(options, engines); !named) {
        return named.Failure();
    }
    // An empty refusal means that engines playing through files can keep to these rules. Otherwise
    // one such engine is enough to refuse the match, while line engines are unaffected.
    const std::string refusal = cmdline::FileEngineRefusal(options.rules);
    for (const EngineSpec& engine : engines) {
        if (engine.link == cmdline::EngineLink::Files && !refusal.empty()) {
            return quintor::Fail(std::string(kProgram) + ": " +
                                 cmdline::Escape::Printable(engine.name) + ": " + refusal + "\n");
        }
    }
    return engines;
}

// Rewrites the directory in place; an empty one means that none was asked for and stays empty. The
// ".." parts are resolved in the text alone: started in /home/me, a dir of ../bots becomes
// /home/bots.
quintor::Result<void> MatchCommand::WorkDirOf(EngineSpec& engine) {
    std::string& dir = engine.setup.workDir;
    if (dir.empty()) {
        return quintor::Success();
    }
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::absolute(platform::FileSystem::NativePath(dir), error);
    // One message serves a path that cannot be made absolute, one that does not exist and one that
    // is a file. The error_code forms keep these from being thrown as exceptions.
    if (error || !std::filesystem::is_directory(path, error)) {
        return quintor::Fail(std::string(kProgram) + ": engine " +
                             cmdline::Escape::Printable(engine.name) + ": dir " +
                             cmdline::Escape::Printable(dir) + " is not a directory\n");
    }
    // Absolute: the engine's relative paths count from it, ours from our current directory.
    dir = platform::FileSystem::PathText(path.lexically_normal());
    return quintor::Success();
}

// Names given by the user are taken as they are; the rest are made together in one call, so that
// they can be made distinct from each other.
quintor::Result<void> MatchCommand::NameEngines(const MatchOptions& options,
                                                std::vector<EngineSpec>& engines) {
    // An engine without name= is known by the file name of the executable found: short, and
    // the same however it was typed (a path, a pattern).
    std::vector<std::size_t> unnamed;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < engines.size(); ++i) {
        if (options.engines[i].name) {
            engines[i].name = *options.engines[i].name;
        } else {
            unnamed.push_back(i);
            paths.push_back(engines[i].path);
        }
    }
    const std::vector<std::string> names = DistinctEngineNames(paths);
    // unnamed[k] is the place of the k-th made name. With three engines of which only the second
    // has a name, unnamed is {0, 2} and names[1] goes to engine 2.
    for (std::size_t k = 0; k < unnamed.size(); ++k) {
        engines[unnamed[k]].name = names[k];
    }
    // Still needed after DistinctEngineNames, which saw only the engines without a name: two given
    // names may be equal, or a given one may equal a made one. Results are told apart by name, so
    // this is refused.
    std::set<std::string> taken;
    for (const EngineSpec& engine : engines) {
        if (!taken.insert(engine.name).second) {
            return quintor::Fail(std::string(kProgram) + ": two engines are named " +
                                 cmdline::Escape::Printable(engine.name) +
                                 "; give one another name with --engine name=NAME\n");
        }
    }
    return quintor::Success();
}

// Makes the directories and logs the engines need, and fills config as it goes. Each later step
// uses what an earlier one made: asking for names needs the run's directory, and the log files and
// the engines' folders carry the names.
quintor::Result<void> MatchCommand::PrepareFolders(const MatchOptions& options,
                                                   MatchConfig& config) {
    const std::string parent = engine::ExchangeDir::Fetch(kProgram);
    if (!engine::ExchangeDir::IsSafe(parent)) {
        return quintor::Fail(cmdline::ToolText::UnsafeExchangeDir(kProgram, parent));
    }
    // What runs killed outright left (their engines' processes, their folders) goes first.
    for (const std::string& ended : engine::ExchangeDir::EndLeftovers(parent)) {
        m_err << kProgram << ": " << cmdline::Escape::Printable(ended) << "\n";
    }
    quintor::Result<std::string> own = engine::ExchangeDir::MakeProcessDir(parent);
    if (!own) {
        return quintor::Fail(std::string(kProgram) + ": " + own.Message() + "\n");
    }
    // Set as soon as the directory exists. When a later step fails, Start still finds the path
    // here and removes the directory.
    config.exchangeParent = std::move(*own);
    if (options.nameFromAbout) {
        NameFromAbout(options, config);  // before the names reach the logs' file names
    }
    if (!options.engineLogDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(platform::FileSystem::NativePath(options.engineLogDir),
                                            error);
        if (error) {
            return quintor::Fail(std::string(kProgram) + ": cannot make the log directory " +
                                 cmdline::Escape::Printable(options.engineLogDir) + ": " +
                                 error.message() + "\n");
        }
        // The number in front keeps the files in the order of the engines: the second engine,
        // named alpha, logs to 2-alpha.log.
        for (std::size_t i = 0; i < config.engines.size(); ++i) {
            const std::string name = std::to_string(i + 1) + "-" + config.engines[i].name + ".log";
            quintor::Result<std::unique_ptr<engine::EngineLog>> log =
                engine::EngineLog::Open(platform::FileSystem::PathText(
                                            platform::FileSystem::NativePath(options.engineLogDir) /
                                            platform::FileSystem::NativePath(name)),
                                        options.engineLogMax);
            if (!log) {
                return quintor::Fail(std::string(kProgram) + ": " +
                                     cmdline::Escape::Printable(log.Message()) + "\n");
            }
            config.engines[i].log = std::move(*log);
        }
        // Passed on only with a log directory, as the protocol lines have no log to go to
        // otherwise.
        config.protocolLog = options.protocolLog;
    }
    return MakeEngineFolders(options, config);
}

// Gives each line engine a folder for its own files; engines playing through files get none.
// Without a log directory the folder is temporary. With one it stays after the run, beside the
// log: logs/2-alpha next to logs/2-alpha.log. A folder left there by an earlier run is used again,
// since create_directories accepts one that exists.
quintor::Result<void> MatchCommand::MakeEngineFolders(const MatchOptions& options,
                                                      MatchConfig& config) {
    for (std::size_t i = 0; i < config.engines.size(); ++i) {
        EngineSpec& engine = config.engines[i];
        if (engine.link != cmdline::EngineLink::Line) {
            continue;
        }
        const std::string number = std::to_string(i + 1);
        std::filesystem::path folder;
        if (options.engineLogDir.empty()) {
            // Inside the run's own directory, which goes at the end of the run.
            quintor::Result<std::string> made = platform::FileSystem::MakeUniqueDir(
                config.exchangeParent, "folder-" + number + "-");
            if (!made) {
                return quintor::Fail(std::string(kProgram) + ": " + made.Message() + "\n");
            }
            folder = platform::FileSystem::NativePath(*made);
        } else {
            std::error_code error;
            // Absolute, because the engine may run in a working directory other than ours and
            // would look for a relative path there.
            folder = std::filesystem::absolute(
                platform::FileSystem::NativePath(options.engineLogDir) /
                    platform::FileSystem::NativePath(number + "-" + engine.name),
                error);
            if (!error) {
                std::filesystem::create_directories(folder, error);
            }
            if (error) {
                return quintor::Fail(std::string(kProgram) + ": cannot make the folder of " +
                                     cmdline::Escape::Printable(engine.name) + " in " +
                                     cmdline::Escape::Printable(options.engineLogDir) + ": " +
                                     error.message() + "\n");
            }
        }
        // Without a separator at its end: engines add one before their own file names.
        std::string text = platform::FileSystem::PathText(folder.lexically_normal());
        // Stops at one character so that a bare root stays "/", while "/tmp/a/" becomes "/tmp/a".
        while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) {
            text.pop_back();
        }
        engine.setup.folder = std::move(text);
    }
    return quintor::Success();
}

// Starts each line engine without a given name once and asks what it is called. An engine that
// gives no name is no error: it is reported and keeps the name of its file. Names that are kept go
// into `reserved`, so that no answer may take one of them.
void MatchCommand::NameFromAbout(const MatchOptions& options, MatchConfig& config) {
    std::set<std::string> reserved;  // the names of the engines that keep theirs
    std::vector<std::size_t> named;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < config.engines.size(); ++i) {
        const EngineSpec& engine = config.engines[i];
        if (options.engines[i].name || engine.link != cmdline::EngineLink::Line) {
            reserved.insert(engine.name);
            continue;
        }
        quintor::Result<std::string> about = AskName(engine, config.exchangeParent, options.rules);
        if (!about) {
            m_err << kProgram << ": " << cmdline::Escape::Printable(engine.name)
                  << ": --name-from-about: " << cmdline::Escape::Printable(about.Message())
                  << "; it keeps the name of its file\n";
            reserved.insert(engine.name);
            continue;
        }
        named.push_back(i);
        names.push_back(std::move(*about));
    }
    // Two copies of a program answer with the same name, so the answers are made distinct here.
    // The result is matched with `named` by position, which needs the names to come back in the
    // same number and order.
    names = DistinctNames(std::move(names), reserved);
    for (std::size_t k = 0; k < named.size(); ++k) {
        config.engines[named[k]].name = names[k];
    }
}

// Starts the engine once outside any game, asks for its ABOUT line and ends it. The start and the
// answer each get the engine's start wait, so one silent engine can hold up the run for about
// twice that time.
quintor::Result<std::string> MatchCommand::AskName(const EngineSpec& spec,
                                                   const std::string& parent,
                                                   const game::Rules& rules) {
    std::string dir = spec.setup.workDir;
    std::string made;
    if (dir.empty()) {
        quintor::Result<std::string> game = engine::ExchangeDir::MakeGameDir(parent);
        if (!game) {
            return game.Failure();
        }
        // `made` is set only for a folder created here. An engine's own working directory leaves
        // it empty and so is not deleted below.
        dir = made = std::move(*game);
    }
    engine::LineEngine probe(spec.path, nullptr, spec.setup.arguments);
    const engine::LineEngine::AckReply started =
        probe.Start(dir, spec.lineTiming.startMs, rules.size);
    engine::LineEngine::AboutReply about;
    // Only an engine that accepted the start is asked, and it is ended before its folder goes.
    if (started.ack == engine::LineEngine::Ack::Ok) {
        about = probe.About(spec.lineTiming.startMs);
        probe.End(engine::kLineEndGraceMs);
    }
    // Removed before the answers are judged, so that the failures returned below leave no folder
    // behind.
    if (!made.empty()) {
        platform::FileSystem::RemoveDir(made);
    }
    if (started.ack != engine::LineEngine::Ack::Ok) {
        return quintor::Fail("it did not start: " + started.reason);
    }
    const auto pairs = engine::LineProtocol::ParseAbout(about.line);
    // A line that cannot be parsed and one that holds no name both end as an empty name. The
    // message below quotes the line if there was one, so the user can tell this from silence.
    const std::string name = pairs ? AboutName(*pairs) : std::string();
    if (name.empty()) {
        return quintor::Fail(about.line.empty() ? "no answer to ABOUT"
                                                : "its ABOUT line gives no name: " +
                                                      engine::FailureReason::Quoted(about.line));
    }
    return name;
}

// Divides the usable CPUs into one set for each game played at once and prints the division. The
// sets do not overlap, so games running side by side do not share a CPU from this list.
quintor::Result<std::vector<std::vector<int>>> MatchCommand::CpusOfWorkers(int workers) {
    const quintor::Result<std::vector<int>> usable = platform::Affinity::UsableCpus();
    if (!usable) {
        return quintor::Fail(std::string(kProgram) +
                             ": --affinity: the engines cannot be pinned: " + usable.Message() +
                             "\n");
    }
    const std::size_t games = static_cast<std::size_t>(workers);
    // One CPU for each game is the least accepted. This check also keeps the ranges cut from
    // `usable` below within its end.
    if (usable->size() < games) {
        return quintor::Fail(std::string(kProgram) + ": --affinity: -j " + std::to_string(workers) +
                             " plays " + std::to_string(workers) +
                             " games at once, but this machine lets us use " +
                             std::to_string(usable->size()) + " CPUs\n");
    }
    // A CPU for each engine where there are enough; else one for each game, which its two
    // engines share as they take turns.
    const std::size_t perGame = usable->size() >= 2 * games ? 2 : 1;
    std::vector<std::vector<int>> sets;
    std::string shown;
    // With CPUs 0 to 7 and 3 games at once, 8 is at least 6, so each game gets two: 0+1, 2+3, 4+5,
    // and 6 and 7 stay unused. With CPUs 0 to 3 it is one each: 0, 1, 2.
    for (std::size_t game = 0; game < games; ++game) {
        sets.emplace_back(usable->begin() + static_cast<std::ptrdiff_t>(perGame * game),
                          usable->begin() + static_cast<std::ptrdiff_t>(perGame * (game + 1)));
        shown += game == 0 ? "" : ", ";
        for (std::size_t i = 0; i < perGame; ++i) {
            shown += (i == 0 ? "" : "+") + std::to_string(sets.back()[i]);
        }
    }
    if (perGame == 2) {
        m_out << "Affinity: each engine of the games played at once on a CPU of its own: ";
    } else {
        m_out << "Affinity: " << usable->size() << " CPUs for " << 2 * games
              << " engines at once: each game played at once on a CPU of its own, which its two "
                 "engines share: ";
    }
    m_out << shown << "\n" << std::flush;
    return sets;
}

quintor::Result<std::optional<OpeningSchedule>> MatchCommand::LoadOpenings(
    const MatchOptions& options) {
    // A success that holds nothing: the match has no openings. The caller can tell this from a
    // book that failed to load.
    if (options.openingsPath.empty()) {
        return std::optional<OpeningSchedule>();
    }
    quintor::Result<OpeningBook> book =
        OpeningBook::Load(options.openingsPath,
                          options.openingsFormat.value_or(OpeningFormat::Detect), options.rules);
    if (!book) {
        return quintor::Fail(std::string(kProgram) + ": " +
                             cmdline::Escape::Printable(book.Message()) + "\n");
    }
    if (options.openingsTransform) {
        if (const quintor::Result<void> turned = book->CheckSymmetries(options.rules); !turned) {
            return quintor::Fail(std::string(kProgram) + ": --openings-transform: " +
                                 cmdline::Escape::Printable(turned.Message()) + "\n");
        }
    }
    const int start = options.openingsStart.value_or(1);
    // Openings are counted from 1, so in a book of 50 a start of 50 is the last one and 51 is
    // refused.
    if (start > book->Size()) {
        return quintor::Fail(std::string(kProgram) + ": " +
                             cmdline::Escape::Printable(options.openingsPath) +
                             ": --openings-start " + std::to_string(start) + " is beyond its " +
                             std::to_string(book->Size()) + " openings\n");
    }
    const OpeningOrder order = options.openingsOrder.value_or(OpeningOrder::Sequential);
    // The remainder gives a seed from 0 to kMaxSeed, which fits an int. The 1 is added to an
    // unsigned value, so it cannot overflow even if kMaxSeed is the largest int.
    const int seed = options.seed.value_or(
        static_cast<int>(std::random_device()() % (static_cast<unsigned>(kMaxSeed) + 1)));
    // Names the seed when the order is random, so that a run whose seed was drawn here can be
    // repeated. It has to come before the return, which moves the book away.
    m_out << "Openings: " << cmdline::Escape::Printable(cmdline::Escape::ValidUtf8(book->Name()))
          << ", " << book->Size() << " in the " << FormatName(book->Format()) << " format, "
          << (order == OpeningOrder::Random ? "random order (seed " + std::to_string(seed) + ")"
                                            : std::string("file order"))
          << ", starting at " << start
          << (options.openingsTransform ? ", each in the eight symmetries of the board" : "")
          << "\n"
          << std::flush;
    return std::optional<OpeningSchedule>(std::in_place,
                                          std::make_shared<const OpeningBook>(std::move(*book)),
                                          order, seed, start, options.openingsTransform,
                                          options.rules.size);
}

// Only the JSON file is locked, as it is the one a resume reads back; without it there is nothing
// to lock.
quintor::Result<void> MatchCommand::LockRecords(const MatchOptions& options) {
    if (options.jsonPath.empty()) {
        return quintor::Success();
    }
    quintor::Result<platform::FileLock> lock = platform::FileLock::Take(options.jsonPath);
    if (lock) {
        // Kept in a member so that the lock outlasts this call and covers the reading of the old
        // records and the writing of the new ones.
        m_recordsLock = std::move(*lock);
    } else if (lock.Message() == platform::FileLock::kHeldElsewhere) {
        return quintor::Fail(std::string(kProgram) + ": " +
                             cmdline::Escape::Printable(options.jsonPath) +
                             ": another run is writing to it (the file is locked)\n");
    }
    // Any other failure is the record file's own open's to tell, with its reason.
    return quintor::Success();
}

// Reads the earlier games back into the set, which may refuse an entry; a refusal ends the reading
// and comes back as the reason why the run cannot resume.
quintor::Result<void> MatchCommand::TakeRecorded(const MatchOptions& options, RecordSet& games,
                                                 LiveReport* report) {
    // A bad line is refused, not skipped: the run would append after it, and its game would be
    // played again while the line stayed in the file.
    const quintor::Result<RecordReader::FileEnd> read =
        RecordReader::ForEach(options.jsonPath, true, [&](RecordReader::Entry& entry) {
            // The set comes first: it decides whether the entry belongs to this match, and the
            // report must not show a game that was refused.
            quintor::Result<void> taken = games.Add(options.jsonPath, entry);
            if (taken && report) {
                report->Add(entry.record);
            }
            return taken;
        });
    if (!read) {
        return quintor::Fail(std::string(kProgram) + ": cannot resume: " + read.Message() + "\n");
    }
    games.SettleSprt();  // the records may be in any order
    return quintor::Success();
}

// Must run before Play opens the files for appending, or the next record would be joined to the
// unfinished line. Start calls it only after TakeRecorded has accepted the JSON file, so a wrong
// path given by mistake is not altered.
quintor::Result<void> MatchCommand::DropCutShortLines(const MatchOptions& options) {
    for (const std::string& path : {options.jsonPath, options.sgfPath}) {
        if (path.empty()) {
            continue;
        }
        // A failure ends the run, true means that a line was removed and is worth a warning, and
        // false means that the file was left as it was.
        const quintor::Result<bool> dropped = RecordFile::DropCutShortLine(path);
        if (!dropped) {
            return quintor::Fail(std::string(kProgram) + ": " + dropped.Message() + "\n");
        }
        if (*dropped) {
            m_err << kProgram << ": warning: " << path
                  << ": the last line was cut short; dropped, its game is played again\n";
        }
    }
    return quintor::Success();
}

// Returns an exit status, having printed the reason itself. Without a resume, opening the file is
// all there is to do; a note from the file is passed on as a warning and does not stop the run.
int MatchCommand::OpenSamples(const MatchOptions& options, const RecordSet& games,
                              SampleFile& samples) {
    // A resumed run writes the file afresh from the games recorded, so that it holds what an
    // uninterrupted run's does, whatever a stop or a crash left in it.
    const quintor::Result<void> opened = samples.Open(
        *options.sample, games.Tag().Json(), games.GetSchedule().Size(), options.resume);
    if (!opened) {
        m_err << kProgram << ": --sample: " << cmdline::Escape::Printable(opened.Message())
              << "\n";
        return kExitUsage;
    }
    if (!samples.Note().empty()) {
        m_err << kProgram << ": warning: --sample: " << cmdline::Escape::Printable(samples.Note())
              << "\n";
    }
    if (!options.resume) {
        return kExitOk;
    }
    // The records are read a second time here, since TakeRecorded fed the set and the report but
    // had no sample file yet. The games go in before any new one is played, in the order of the
    // JSON file.
    const quintor::Result<RecordReader::FileEnd> read = RecordReader::ForEach(
        options.jsonPath, true,
        [&samples](RecordReader::Entry& entry) { return samples.Add(entry.record); });
    if (!read) {
        m_err << kProgram << ": --sample: " << cmdline::Escape::Printable(read.Message()) << "\n";
        return kExitError;
    }
    return kExitOk;
}

// Plays the games that are still missing and turns the outcome into an exit status. `games` must
// already hold the recorded games of a resume, and `report`, which may be null, the same ones.
// Files are opened before any game, so that a path that cannot be written costs no playing time.
int MatchCommand::Play(const MatchOptions& options, MatchConfig config, RecordSet& games,
                       LiveReport* report, const std::function<bool()>& stopRequested) {
    Records records;
    records.schedule = games.Tag().Json();
    if (const quintor::Result<void> opened = records.Open(options); !opened) {
        m_err << kProgram << ": " << opened.Message() << "\n";
        return kExitError;
    }
    if (options.sample) {
        if (const int status = OpenSamples(options, games, records.samples); status != kExitOk) {
            return status;
        }
    }
    config.games = games.Missing();
    if (games.GetTally().SprtDecision() != Sprt::Decision::Continue) {
        config.games.Clear();  // the recorded games have decided the test: a resume plays nothing
    }
    // A copy, because config is moved into the match below while the StartWatch inside `progress`
    // goes on referring to this list.
    const std::vector<EngineSpec> engines = config.engines;
    // Empty at first to break a circle: the observers' callbacks must name the match, and the
    // match is made with a callback that needs the observers. The callbacks run only when a game
    // has finished, and by then the match is there.
    std::optional<Match> match;
    TallyObserver tally(games, [&match] { match->StopStarting(); });
    // One of the two flags is true unless the user asked for quiet; then both are false. The
    // number of games is read here, while config still holds them.
    ProgressObserver progress(m_err, games, engines, config.games.Size(),
                              m_progress && !options.quiet, !m_progress && !options.quiet,
                              options.progressEvery, options.logGames);
    GameObservers observers;  // in this order: the later ones read the tally
    observers.Add(records);
    observers.Add(tally);
    observers.Add(progress);
    if (report) {
        observers.Add(*report);
    }
    // Made in any case but added only with the option. Otherwise it sees no game, First() stays
    // empty and the check near the end passes it by.
    FailureStop failureStop([&match] { match->StopStarting(); });
    if (options.stopOnFailure) {
        observers.Add(failureStop);
    }
    std::string writeError;  // why the last record could not be written
    // Games played at once may end together, so the lock lets one game at a time through the whole
    // chain. The live view's thread takes the same lock before it makes a page. The result goes
    // back to the match, while its text is kept for the message after the run.
    match.emplace(std::move(config), [&](const GameRecord& record) {
        std::lock_guard observing(m_observing);
        const quintor::Result<void> taken = observers.Finished(record);
        if (!taken) {
            writeError = taken.Message();
        }
        return taken.Ok();
    });
    const Match::Status status = match->Run(stopRequested);
    {
        // Run is over, but the live view's thread may still be working on the report, so the lock
        // is needed here as well.
        std::lock_guard observing(m_observing);
        observers.Ended();  // also when no game was left to play
    }
    // The samples' last bytes (and the end of their LZ4 frame) go out now, interrupted or not.
    if (const quintor::Result<void> closed = records.samples.Close(); !closed) {
        m_err << kProgram << ": --sample: " << closed.Message() << "\n";
        return kExitError;
    }
    const bool interrupted = status == Match::Status::Interrupted;
    games.SettleSprt();
    // Called before the status is judged, so a run that was interrupted or failed still prints the
    // summary of its games. A failure here is printed at once but decides the exit status only in
    // the last line, when nothing above has returned.
    const quintor::Result<void> reported = Report(games, interrupted, options);
    if (!reported) {
        m_err << kProgram << ": " << reported.Message() << "\n";
    }
    // From here the first matching case sets the status: a failed match outranks an interruption,
    // and an interruption outranks a stop on the first failure.
    if (status == Match::Status::Failed) {
        m_err << kProgram << ": " << match->Error() << (writeError.empty() ? "" : ": " + writeError)
              << "\n";
        return kExitError;
    }
    if (interrupted) {
        return kExitInterrupted;
    }
    if (!failureStop.First().empty()) {
        m_err << kProgram << ": stopped on the first failure (--stop-on-failure): "
              << cmdline::Escape::Printable(failureStop.First()) << "\n";
        return kExitError;
    }
    // The count must be above 0, or a resume with nothing left to play would be called a failure.
    if (progress.Recorded() > 0 && !progress.Starts().Played()) {
        m_err << kProgram << ": no game could be played: every game ended in a failed start\n";
        return kExitError;
    }
    return reported ? kExitOk : kExitError;
}

// The callback keeps a pointer to this command, so the report must not outlive it; Start holds the
// report as a local. A page that cannot be written leads to a warning and the games go on.
std::optional<LiveReport> MatchCommand::StartReport(const MatchOptions& options,
                                                    const RecordSet& games) {
    // The live view serves the same page, kept with or without a file.
    if (options.reportPath.empty() && !options.serve.address) {
        return std::nullopt;
    }
    // Built directly inside the optional that is returned, so the report is neither copied nor
    // moved on its way to Start.
    return std::optional<LiveReport>(
        std::in_place, options.reportPath, games.Tag(), games.Planned(), games.GetTally(),
        HtmlReport::Settings{}, [this](const std::string& why) {
            m_err << kProgram << ": warning: " << cmdline::Escape::Printable(why)
                  << "; the report is not kept up to date\n"
                  << std::flush;
        });
}

// Prints the summary to standard output in any case. Only writing the JSON summary can fail, and
// that is done last, so the text is already out by then.
quintor::Result<void> MatchCommand::Report(const RecordSet& games, bool interrupted,
                                           const MatchOptions& options) {
    m_out << RunSummary::Text(games, interrupted);
    // The hint is left out when a log directory was given, since the output was kept, and when no
    // engine failed with a reason, since there is then nothing to look up.
    if (options.engineLogDir.empty() && HasFailureReasons(games.GetTally())) {
        m_out << "The engines' standard error was not kept (a line engine's last lines aside, "
                 "in its reasons); run with --engine-log DIR to keep it.\n";
    }
    m_out << std::flush;
    if (options.summaryJsonPath.empty()) {
        return quintor::Success();
    }
    return RunSummary::WriteJson(options.summaryJsonPath, games, interrupted);
}

}  // namespace quintor::cli
