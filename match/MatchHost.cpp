#include "match/MatchHost.h"

#include <chrono>

#include "platform/FileSearch.h"

namespace quintor::match {

MatchHost::MatchHost(std::array<std::string, 2> names, EnginePlayer& x, EnginePlayer& o,
                     const std::atomic<bool>& stop, const Opening* opening)
    : m_names(std::move(names)), m_players{&x, &o}, m_stop(stop), m_opening(opening) {
    m_record.xName = m_names[0];
    m_record.oName = m_names[1];
    m_record.opening = opening != nullptr ? opening->line : 0;
}

bool MatchHost::ReadSettings(std::array<PlayerSlot, 2>& players) {
    for (int i = 0; i < 2; ++i) {
        players[i].name = m_names[i];
        players[i].isEngine = 1;
        players[i].starts = i == 0 ? 1 : 0;
    }
    return true;
}

bool MatchHost::ResolveEngines(std::array<PlayerSlot, 2>&) {
    return true;  // the players are ready: resolved once for the whole match
}

void MatchHost::RunEngineTurn() {
    if (m_stop.load()) {
        m_interrupted = true;
        m_flow->StopGame();
        return;
    }
    if (PlaceOpeningMove()) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const PlayerSlot& mover = m_flow->CurrentPlayer();
    const EngineAnswer answer =
        m_players[m_flow->Current()]->Move(m_flow->GetBoard(), mover.stone, m_record.moves);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (m_stop.load() && answer.outcome != TurnOutcome::Answered) {
        // The failure may be our own doing: the stop kills running engines.
        m_interrupted = true;
        m_flow->StopGame();
        return;
    }
    if (answer.outcome != TurnOutcome::Answered) {
        Fail(answer.outcome);
        return;
    }
    m_record.moves.push_back({answer.x, answer.y});
    m_record.moveMs.push_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    // The move is placed; the game flow takes the next turn once this one has returned.
    if (m_flow->PlayMove(answer.x, answer.y) != 1) {
        m_record.moves.pop_back();
        m_record.moveMs.pop_back();
        Fail(TurnOutcome::IllegalMove);
    }
}

bool MatchHost::PlaceOpeningMove() {
    if (m_opening == nullptr ||
        m_record.openingMoves >= static_cast<int>(m_opening->moves.size())) {
        return false;
    }
    // A turn of the flow like an engine's: the move passes through PlayMove, which hands the turn
    // to the other side, so the side to move after the opening follows from its length.
    const CellPos move = m_opening->moves[m_record.openingMoves++];
    m_record.moves.push_back(move);
    m_record.moveMs.push_back(0);
    m_flow->PlayMove(move.x, move.y);
    return true;
}

void MatchHost::Fail(TurnOutcome outcome) {
    const bool xMoves = m_flow->Current() == 0;
    Finish(xMoves ? GameResult::OWins : GameResult::XWins, EndForOutcome(outcome),
           MessageFor(outcome));
    m_flow->StopGame();
}

MsgResult MatchHost::ShowMessage(int id, const std::string&, MsgButtons) {
    if (id == IDS_FULL_BOARD) {
        Finish(GameResult::Draw, GameEnd::FullBoard, 0);
    } else if (id == IDS_WINNER) {
        const bool xMoves = m_flow != nullptr && m_flow->Current() == 0;
        Finish(xMoves ? GameResult::XWins : GameResult::OWins, GameEnd::Five, 0);
    }
    return MsgResult::Ok;
}

void MatchHost::Finish(GameResult result, GameEnd end, int message) {
    m_record.result = result;
    m_record.end = end;
    m_record.message = message;
    m_ended = true;
}

std::optional<std::string> MatchHost::Resolve(std::vector<EngineSpec>& engines) {
    for (EngineSpec& engine : engines) {
        engine.path = FileSearch::FindFirstMatch(engine.name);
        if (engine.path.empty()) {
            return engine.name;
        }
    }
    return std::nullopt;
}

std::optional<GameRecord> PlayMatchGame(int game, int xEngine,
                                        const std::array<std::string, 2>& names, EnginePlayer& x,
                                        EnginePlayer& o, const std::atomic<bool>& stop,
                                        const Opening* opening) {
    MatchHost host(names, x, o, stop, opening);
    GameFlow flow(host);
    host.Attach(flow);
    flow.StartGame();
    x.GameOver();
    o.GameOver();
    if (host.Interrupted() || !host.Ended()) {
        return std::nullopt;
    }
    GameRecord record = std::move(host.Record());
    record.game = game;
    record.xEngine = xEngine;
    return record;
}

}  // namespace quintor::match
