#include "match/Match.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/ExchangeDir.h"
#include "engine/LineEnginePlayer.h"
#include "platform/ChildGroups.h"
#include "platform/FileSystem.h"

namespace quintor::match {

namespace {

// How often the coordinating thread looks at the interrupt request.
constexpr std::chrono::milliseconds kPollInterval{20};

// A file engine of the runner, with a runner of its own: an engine still running at its limit
// without a readable answer loses on time (the window shows message 107 for it all the same).
class MatchFilePlayer : public engine::EnginePlayer {
  public:
    MatchFilePlayer(const EngineSpec& spec, const std::string& dir, const std::vector<int>& cpus)
        : m_runner(dir, spec.fileTiming),
          m_player(spec.path, m_runner, spec.log.get(), spec.setup.arguments) {
        m_runner.SetCpus(cpus);
        m_runner.SetMemoryLimit(spec.setup.memoryLimit);
    }

    engine::EngineAnswer Move(const game::Board& board, int stone,
                              const std::vector<game::CellPos>& moves) override {
        engine::EngineAnswer answer = m_player.Move(board, stone, moves);
        if (answer.timedOut && answer.outcome == engine::TurnOutcome::BadAnswer) {
            answer.outcome = engine::TurnOutcome::TimedOut;
            answer.reason = "no move within its limit of " +
                            std::to_string(m_runner.Timing().waitMs) + " ms: " + answer.reason;
        }
        return answer;
    }
    void GameOver() override { m_player.GameOver(); }
    std::uint64_t PeakMemory() const override { return m_player.PeakMemory(); }

  private:
    engine::EngineRunner m_runner;
    engine::FileEnginePlayer m_player;
};

// An engine that is not started again: every move it is asked for fails its start at once.
class NotStartedPlayer : public engine::EnginePlayer {
  public:
    explicit NotStartedPlayer(std::string reason) : m_reason(std::move(reason)) {}

    engine::EngineAnswer Move(const game::Board&, int, const std::vector<game::CellPos>&) override {
        engine::EngineAnswer answer;
        answer.outcome = engine::TurnOutcome::LaunchFailed;
        answer.reason = "not started again: " + m_reason;
        return answer;
    }

  private:
    std::string m_reason;
};

}  // namespace

Match::Match(MatchConfig config, Sink sink)
    : m_config(std::move(config)), m_sink(std::move(sink)), m_starts(m_config.engines.size()) {}

Match::Status Match::Run(const std::function<bool()>& interruptRequested) {
    const int workers = std::max(1, std::min(m_config.concurrency, m_config.games.Size()));
    m_runningWorkers = workers;
    std::vector<std::jthread> pool;
    for (int i = 0; i < workers; ++i) {
        pool.emplace_back([this, i] { Work(i); });
    }
    bool interrupted = false;
    {
        std::unique_lock lock(m_mutex);
        while (m_runningWorkers > 0) {
            m_workerDone.wait_for(lock, kPollInterval);
            if (!interrupted && interruptRequested()) {
                interrupted = true;
                m_stop = true;
            }
            if (m_stop) {
                // Again on every round: an engine may have started just after the last kill.
                platform::KillAllChildren();
            }
        }
    }
    pool.clear();
    if (!m_error.empty()) {
        return Status::Failed;
    }
    return interrupted ? Status::Interrupted : Status::Completed;
}

void Match::Work(int worker) {
    {
        WorkerState state{worker, {}, std::vector<int>(m_config.engines.size(), -1)};
        state.lines.resize(m_config.engines.size());
        while (!m_stop) {
            const int index = m_nextGame.fetch_add(1);
            if (index >= m_config.games.Size()) {
                break;
            }
            if (m_noNewGames) {
                // Taken but not started: delivered as nothing, so the games after it still go
                // out.
                Deliver(index, std::nullopt);
                break;
            }
            PlayOne(index, state);
        }
    }  // the line engines end here
    std::lock_guard lock(m_mutex);
    --m_runningWorkers;
    m_workerDone.notify_all();
}

std::pair<std::vector<int>, std::vector<int>> Match::CpusOf(const ScheduledGame& game,
                                                            WorkerState& state) const {
    if (state.worker >= static_cast<int>(m_config.workerCpus.size())) {
        return {};
    }
    const std::vector<int>& cpus = m_config.workerCpus[state.worker];
    int& x = state.cpuSlots[game.xEngine];
    int& o = state.cpuSlots[game.oEngine];
    // Each keeps the CPU it had where the other allows; a newcomer takes the one left.
    if (x < 0 && o < 0) {
        x = game.xEngine < game.oEngine ? 0 : 1;
    } else if (x < 0) {
        x = 1 - o;
    }
    o = 1 - x;
    // With one CPU for the worker both engines share it.
    const auto at = [&cpus](int slot) {
        return std::vector<int>{cpus[std::min<std::size_t>(slot, cpus.size() - 1)]};
    };
    return {at(x), at(o)};
}

MatchPlayer Match::PlayerFor(int engine, const std::string& dir, const std::vector<int>& cpus,
                             std::unique_ptr<engine::EnginePlayer>& file, WorkerState& state) {
    const EngineSpec& spec = m_config.engines[engine];
    std::optional<std::string> givenUp;
    {
        std::lock_guard lock(m_mutex);
        givenUp = m_starts[engine].givenUp;
    }
    if (givenUp) {
        file = std::make_unique<NotStartedPlayer>(*givenUp);
        return {engine, spec.name, file.get()};
    }
    if (spec.link == cmdline::EngineLink::Files) {
        file = std::make_unique<MatchFilePlayer>(spec, dir, cpus);
        return {engine, spec.name, file.get()};
    }
    std::unique_ptr<engine::LineEnginePlayer>& line = state.lines[engine];
    if (!line) {
        line = std::make_unique<engine::LineEnginePlayer>(spec.path, m_config.exchangeParent,
                                                          spec.lineTiming, spec.log.get(),
                                                          spec.setup, m_config.rules);
        line->SetProtocolLog(m_config.protocolLog);
    }
    line->SetCpus(cpus);
    return {engine, spec.name, line.get()};
}

void Match::PlayOne(int index, WorkerState& state) {
    const quintor::Result<std::string> made =
        engine::ExchangeDir::MakeGameDir(m_config.exchangeParent);
    const std::string dir = made ? *made : std::string();
    if (dir.empty()) {
        std::lock_guard lock(m_mutex);
        FailLocked("cannot create a private exchange directory in " + m_config.exchangeParent);
    }
    std::optional<GameRecord> record;
    if (!dir.empty()) {
        const ScheduledGame game = m_config.games.At(index);
        std::unique_ptr<engine::EnginePlayer> xFile, oFile;
        // Both games of a slot start from the slot's opening.
        const std::optional<Opening> opening =
            m_config.openings ? std::optional(m_config.openings->ForSlot(game.slot))
                              : std::nullopt;
        const GameSetting setting{m_stop,          opening ? &*opening : nullptr,
                                  m_config.rules,  m_config.drawAfter,
                                  m_config.events, m_config.engineMessages};
        // Each player its own exchange directory: what an engine leaves in its own costs nobody
        // else a turn.
        const auto [xCpus, oCpus] = CpusOf(game, state);
        record = PlayMatchGame(
            game,
            PlayerFor(game.xEngine, engine::ExchangeDir::PlayerDirPath(dir, 0), xCpus, xFile,
                      state),
            PlayerFor(game.oEngine, engine::ExchangeDir::PlayerDirPath(dir, 1), oCpus, oFile,
                      state),
            setting);
        if (record) {
            CountStarts(*record);
            record->limitMs = {m_config.engines[game.xEngine].MoveLimitMs(),
                               m_config.engines[game.oEngine].MoveLimitMs()};
            if (opening) {
                record->openingsFile = m_config.openings->Book().Name();
            }
            record->sprt = m_config.sprt;
        }
        // A leftover directory harms nobody: every game gets a new one.
        platform::FileSystem::RemoveDir(dir);
    }
    Deliver(index, std::move(record));
}

void Match::CountStarts(const GameRecord& record) {
    std::array<bool, 2> moved{};
    for (std::size_t i = record.openingMoves; i < record.moves.size(); ++i) {
        moved[i % 2] = true;
    }
    const int loser = LoserSide(record);
    std::lock_guard lock(m_mutex);
    for (int side = 0; side < 2; ++side) {
        StartCount& count = m_starts[side == 0 ? record.xEngine : record.oEngine];
        const bool failed = record.outcome.end == game::GameEnd::LaunchFailed && loser == side;
        // A game that ended before the engine's turn says nothing of its start.
        if (count.games >= 2 || (!failed && !moved[side])) {
            continue;
        }
        if (count.games++ == 0) {
            count.firstFailure = record.outcome.cause;
        }
        count.failedAlike =
            count.failedAlike && failed && record.outcome.cause == count.firstFailure;
        if (count.games == 2 && count.failedAlike) {
            count.givenUp = count.firstFailure;
        }
    }
}

void Match::Deliver(int index, std::optional<GameRecord> record) {
    std::unique_lock lock(m_mutex);
    m_buffered.emplace(index, std::move(record));
    // Every game taken from the counter is delivered exactly once, dropped ones as nothing, so
    // the buffer is empty when the last worker has ended.
    while (!m_buffered.empty() && m_buffered.begin()->first == m_nextToDeliver) {
        auto node = m_buffered.extract(m_buffered.begin());
        ++m_nextToDeliver;
        if (node.mapped()) {
            m_ready.emplace_back(node.key(), std::move(*node.mapped()));
        }
    }
    if (m_draining) {
        // Another worker hands the games out. Wait while it is behind by more than a game a
        // worker, so that the games waiting stay few however slow the sink.
        m_drained.wait(lock, [this] {
            return !m_draining || static_cast<int>(m_ready.size()) <= m_config.concurrency;
        });
        if (m_draining) {
            return;
        }
    }
    // This worker hands out the games ready, in order, one at a time and without the lock, so
    // that the sink may take its time while the other workers play on.
    m_draining = true;
    while (!m_ready.empty()) {
        auto [ready, game] = std::move(m_ready.front());
        m_ready.pop_front();
        const bool give = !m_sinkFailed;
        lock.unlock();
        const bool taken = !give || m_sink(game);
        lock.lock();
        if (!taken) {
            m_sinkFailed = true;
            FailLocked("cannot write the record of game " +
                       std::to_string(m_config.games.At(ready).number));
        }
        m_drained.notify_all();
    }
    m_draining = false;
    m_drained.notify_all();
}

void Match::FailLocked(const std::string& error) {
    if (m_error.empty()) {
        m_error = error;
    }
    m_stop = true;
}

}  // namespace quintor::match
