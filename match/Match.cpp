#include "match/Match.h"

#include <algorithm>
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

}  // namespace

Match::Match(MatchConfig config, Sink sink)
    : m_config(std::move(config)), m_sink(std::move(sink)) {}

Match::Status Match::Run(const std::function<bool()>& interruptRequested) {
    const int workers = std::max(1, std::min(m_config.concurrency, m_config.games.Size()));
    m_runningWorkers = workers;
    std::vector<std::jthread> pool;
    for (int i = 0; i < workers; ++i) {
        pool.emplace_back([this] { Work(); });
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

void Match::Work() {
    {
        std::vector<std::unique_ptr<engine::EnginePlayer>> lines(m_config.engines.size());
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
            PlayOne(index, lines);
        }
    }  // the line engines end here
    std::lock_guard lock(m_mutex);
    --m_runningWorkers;
    m_workerDone.notify_all();
}

engine::EnginePlayer& Match::PlayerFor(int engine, engine::EngineRunner& runner,
                                       std::unique_ptr<engine::EnginePlayer>& file,
                                       std::vector<std::unique_ptr<engine::EnginePlayer>>& lines) {
    const EngineSpec& spec = m_config.engines[engine];
    engine::EngineLog* log =
        engine < static_cast<int>(m_config.logs.size()) ? m_config.logs[engine].get() : nullptr;
    if (spec.link == cmdline::EngineLink::Files) {
        file = std::make_unique<engine::FileEnginePlayer>(spec.path, runner, log,
                                                          spec.setup.arguments);
        return *file;
    }
    if (!lines[engine]) {
        auto player = std::make_unique<engine::LineEnginePlayer>(
            spec.path, m_config.exchangeParent, spec.lineTiming.value_or(m_config.lineTiming), log,
            spec.setup, m_config.rules);
        player->SetProtocolLog(m_config.protocolLog);
        lines[engine] = std::move(player);
    }
    return *lines[engine];
}

void Match::PlayOne(int index, std::vector<std::unique_ptr<engine::EnginePlayer>>& lines) {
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
        const EngineSpec& x = m_config.engines[game.xEngine];
        const EngineSpec& o = m_config.engines[game.oEngine];
        // Each player its own exchange directory: what an engine leaves in its own costs nobody
        // else a turn.
        engine::EngineRunner xRunner(engine::ExchangeDir::PlayerDirPath(dir, 0), m_config.timing);
        engine::EngineRunner oRunner(engine::ExchangeDir::PlayerDirPath(dir, 1), m_config.timing);
        std::unique_ptr<engine::EnginePlayer> xFile, oFile;
        engine::EnginePlayer& xPlayer = PlayerFor(game.xEngine, xRunner, xFile, lines);
        engine::EnginePlayer& oPlayer = PlayerFor(game.oEngine, oRunner, oFile, lines);
        // Both games of a slot start from the slot's opening.
        const Opening* opening =
            m_config.openings ? &m_config.openings->ForGame(2 * game.slot + 1) : nullptr;
        record = PlayMatchGame(game.number, game.xEngine, {x.name, o.name}, xPlayer, oPlayer,
                               m_stop, opening, m_config.rules);
        if (record) {
            record->oEngine = game.oEngine;
        }
        // A leftover directory harms nobody: every game gets a new one.
        platform::FileSystem::RemoveDir(dir);
    }
    Deliver(index, std::move(record));
}

void Match::Deliver(int index, std::optional<GameRecord> record) {
    std::lock_guard lock(m_mutex);
    m_buffered.emplace(index, std::move(record));
    // Every game taken from the counter is delivered exactly once, dropped ones as nothing, so
    // the buffer is empty when the last worker has ended.
    while (!m_buffered.empty() && m_buffered.begin()->first == m_nextToDeliver) {
        auto node = m_buffered.extract(m_buffered.begin());
        ++m_nextToDeliver;
        if (node.mapped() && !m_sinkFailed && !m_sink(*node.mapped())) {
            m_sinkFailed = true;
            FailLocked("cannot write the record of game " +
                       std::to_string(m_config.games.At(node.key()).number));
        }
    }
}

void Match::FailLocked(const std::string& error) {
    if (m_error.empty()) {
        m_error = error;
    }
    m_stop = true;
}

}  // namespace quintor::match
