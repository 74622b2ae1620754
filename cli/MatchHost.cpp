/*
 * Plays one game between two engines without a window and returns its record. PlayMatchGame joins
 * a host and a flow; the flow calls back for each turn and message, and the host fills the record
 * from those calls. Attach has to come before StartGame, because RunEngineTurn uses the flow
 * pointer unchecked. Resolve uses a host without a flow, only to look up the two engine files.
 */
#include "cli/MatchHost.h"

#include <chrono>

#include "engine/EngineTurn.h"

MatchHost::MatchHost(EngineSpec x, EngineSpec o, EngineRunner& runner,
                     const std::atomic<bool>& stop)
    : m_engines{std::move(x), std::move(o)}, m_runner(runner), m_stop(stop) {
    m_record.xName = m_engines[0].name;
    m_record.oName = m_engines[1].name;
}

bool MatchHost::ReadSettings(std::array<PlayerSlot, 2>& players) {
    for (int i = 0; i < 2; ++i) {
        players[i].name = m_engines[i].name;
        players[i].isEngine = 1;
        players[i].starts = i == 0 ? 1 : 0;
    }
    return true;
}

bool MatchHost::ResolveEngines(std::array<PlayerSlot, 2>& players) {
    // Resolved once for the whole match, before the first game.
    for (int i = 0; i < 2; ++i) {
        players[i].enginePath = m_engines[i].path;
    }
    return true;
}

void MatchHost::RunEngineTurn() {
    if (m_stop.load()) {
        m_interrupted = true;
        m_flow->StopGame();
        return;
    }
    if (m_flow->GetBoard().IsFull()) {
        Finish(GameResult::Draw, GameEnd::FullBoard, 0);
        m_flow->StopGame();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const TurnOutcome outcome = ::RunEngineTurn(*m_flow, *this, m_runner);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (outcome == TurnOutcome::Answered) {
        // Both lists grow together, so the same index in moves and moveMs means the same move.
        m_record.moves.push_back(m_flow->Cursor());
        m_record.moveMs.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    } else if (m_stop.load()) {
        // The failure may be our own doing: the stop kills running engines.
        m_interrupted = true;
    }
}

MsgResult MatchHost::ShowMessage(int id, const std::string& arg, MsgButtons) {
    // Resolve never attaches a flow, so the pointer may be null here.
    const bool xMoves = m_flow != nullptr && m_flow->Current() == 0;
    if (id == IDS_WINNER) {
        Finish(xMoves ? GameResult::XWins : GameResult::OWins, GameEnd::Five, 0);
    } else if (id >= IDS_LAUNCH_FAILED && id <= IDS_ILLEGAL_MOVE) {
        // A failure counts against the mover: with O to move, xMoves is false and X wins. The
        // range test needs these ids to stay contiguous.
        Finish(xMoves ? GameResult::OWins : GameResult::XWins, EndForMessage(id), id);
    } else if (id == IDS_ENGINE_NOT_FOUND) {
        m_notFound = arg;
    }
    return MsgResult::Ok;
}

void MatchHost::Finish(GameResult result, GameEnd end, int message) {
    m_record.result = result;
    m_record.end = end;
    m_record.message = message;
    m_ended = true;
}

std::optional<std::string> MatchHost::Resolve(EngineSpec& engine1, EngineSpec& engine2) {
    EngineRunner runner("");
    const std::atomic<bool> stop{false};
    MatchHost host(engine1, engine2, runner, stop);
    std::array<PlayerSlot, 2> players;
    host.ReadSettings(players);
    if (!::ResolveEngines(players, host)) {
        // An empty string still reports failure; only nullopt means both were found.
        return host.m_notFound.value_or(std::string());
    }
    engine1.path = players[0].enginePath;
    engine2.path = players[1].enginePath;
    return std::nullopt;
}

std::optional<GameRecord> PlayMatchGame(int game, int xEngine, const EngineSpec& x,
                                        const EngineSpec& o, const std::string& exchangeDir,
                                        const EngineTiming& timing, const std::atomic<bool>& stop) {
    EngineRunner runner(exchangeDir, timing);
    MatchHost host(x, o, runner, stop);
    GameFlow flow(host);
    host.Attach(flow);
    flow.StartGame();
    // Interruption is tested first because a turn cut short by the stop may already have set a
    // result through ShowMessage, which must not count as a loss.
    if (host.Interrupted() || !host.Ended()) {
        return std::nullopt;
    }
    GameRecord record = std::move(host.Record());
    record.game = game;
    record.xEngine = xEngine;
    return record;
}
