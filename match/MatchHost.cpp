#include "match/MatchHost.h"

#include <chrono>

#include "engine/EngineTurn.h"
#include "platform/FileSearch.h"

namespace quintor::match {

namespace {

// The mover of one turn, keeping the warning its answer carries for the record.
class WarnedPlayer : public engine::EnginePlayer {
  public:
    explicit WarnedPlayer(engine::EnginePlayer& player) : m_player(player) {}

    engine::EngineAnswer Move(const game::Board& board, int stone,
                              const std::vector<game::CellPos>& moves) override {
        engine::EngineAnswer answer = m_player.Move(board, stone, moves);
        warning = answer.warning;
        return answer;
    }

    std::string warning;

  private:
    engine::EnginePlayer& m_player;
};

}  // namespace

MatchHost::MatchHost(std::array<std::string, 2> names, engine::EnginePlayer& x,
                     engine::EnginePlayer& o, const std::atomic<bool>& stop, const Opening* opening)
    : m_names(std::move(names)), m_players{&x, &o}, m_stop(stop) {
    m_record.xName = m_names[0];
    m_record.oName = m_names[1];
    m_record.opening = opening != nullptr ? opening->line : 0;
    if (opening != nullptr) {
        m_record.openingMoves = static_cast<int>(opening->moves.size());
        m_record.moveMs.assign(opening->moves.size(), 0);
    }
}

void MatchHost::Attach(game::GameFlow& flow, const game::Rules& rules) {
    m_flow = &flow;
    m_flow->SetRules(rules);
    m_record.rules = rules;
}

bool MatchHost::ReadSettings(std::array<game::PlayerSlot, 2>& players) {
    for (int i = 0; i < 2; ++i) {
        players[i].name = m_names[i];
        players[i].isEngine = 1;
        players[i].starts = i == 0 ? 1 : 0;
    }
    return true;
}

bool MatchHost::ResolveEngines(std::array<game::PlayerSlot, 2>&) {
    return true;  // the players are ready: resolved once for the whole match
}

void MatchHost::RunEngineTurn() {
    if (m_stop.load()) {
        m_interrupted = true;
        m_flow->StopGame();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::size_t placed = m_flow->Moves().size();
    const int side = m_flow->Current();
    WarnedPlayer mover(*m_players[side]);
    engine::RunEngineTurn(*m_flow, mover);
    if (!mover.warning.empty()) {
        m_record.warnings.push_back({side, static_cast<int>(placed) + 1, mover.warning});
    }
    if (m_flow->Moves().size() > placed) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        m_record.moveMs.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
}

void MatchHost::GameEnded(const game::GameOutcome& outcome) {
    if (m_stop.load() && IsFailure(outcome.end) && outcome.end != game::GameEnd::IllegalMove) {
        // The failure may be our own doing: the stop kills running engines. A refused move is
        // the engine's own answer.
        m_interrupted = true;
        return;
    }
    m_record.result = outcome.Result();
    m_record.end = outcome.end;
    m_record.message = IsFailure(outcome.end) ? KindOf(outcome.end).message : 0;
    // An engine's failure has its reason; another ending its cause (the rule a forbidden move
    // broke).
    (IsFailure(outcome.end) ? m_record.reason : m_record.cause) = outcome.cause;
    m_record.moves = m_flow->Moves();
    m_ended = true;
}

std::optional<std::string> MatchHost::Resolve(std::vector<EngineSpec>& engines) {
    for (EngineSpec& engine : engines) {
        engine.path = platform::FileSearch::FindFirstMatch(engine.name);
        if (engine.path.empty()) {
            return engine.name;
        }
    }
    return std::nullopt;
}

std::optional<GameRecord> PlayMatchGame(int game, int xEngine,
                                        const std::array<std::string, 2>& names,
                                        engine::EnginePlayer& x, engine::EnginePlayer& o,
                                        const std::atomic<bool>& stop, const Opening* opening,
                                        const game::Rules& rules) {
    MatchHost host(names, x, o, stop, opening);
    game::GameFlow flow(host);
    host.Attach(flow, rules);
    flow.StartFrom(opening != nullptr ? opening->moves : std::vector<game::CellPos>{});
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
