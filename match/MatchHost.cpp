#include "match/MatchHost.h"

#include <algorithm>
#include <chrono>

#include "engine/EngineTurn.h"
#include "platform/FileSearch.h"

namespace quintor::match {

namespace {

// The mover of one turn, keeping its answer: the warning it carries and the time its start took
// go into the record.
class AnswerKept : public engine::EnginePlayer {
  public:
    explicit AnswerKept(engine::EnginePlayer& player) : m_player(player) {}

    engine::EngineAnswer Move(const game::Board& board, int stone,
                              const std::vector<game::CellPos>& moves) override {
        answer = m_player.Move(board, stone, moves);
        return answer;
    }

    engine::EngineAnswer answer;

  private:
    engine::EnginePlayer& m_player;
};

}  // namespace

MatchHost::MatchHost(const ScheduledGame& game, MatchPlayer x, MatchPlayer o,
                     const GameSetting& setting)
    : m_players{std::move(x), std::move(o)}, m_setting(setting) {
    m_record.game = game.number;
    m_record.xName = m_players[0].name;
    m_record.oName = m_players[1].name;
    m_record.xEngine = m_players[0].engine;
    m_record.oEngine = m_players[1].engine;
    m_record.opening = setting.opening != nullptr ? setting.opening->line : 0;
    if (setting.opening != nullptr) {
        m_record.openingMoves = static_cast<int>(setting.opening->moves.size());
        m_record.moveMs.assign(setting.opening->moves.size(), 0);
        if (setting.opening->symmetry) {
            m_record.symmetry = SymmetryName(*setting.opening->symmetry);
        }
    }
}

void MatchHost::Attach(game::GameFlow& flow) {
    m_flow = &flow;
    m_flow->SetRules(m_setting.rules);
    m_flow->SetDrawAfter(m_setting.drawAfter);
    m_record.rules = m_setting.rules;
}

bool MatchHost::ReadSettings(std::array<game::PlayerSlot, 2>& players) {
    for (int i = 0; i < 2; ++i) {
        players[i].name = m_players[i].name;
        players[i].isEngine = 1;
        players[i].starts = i == 0 ? 1 : 0;
    }
    return true;
}

bool MatchHost::ResolveEngines(std::array<game::PlayerSlot, 2>&) {
    return true;  // the players are ready: resolved once for the whole match
}

void MatchHost::RunEngineTurn() {
    if (m_setting.stop.load()) {
        m_interrupted = true;
        m_flow->StopGame();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::size_t placed = m_flow->Moves().size();
    const int side = m_flow->Current();
    AnswerKept mover(*m_players[side].player);
    // Only the mover's lines are heard: a line engine playing itself is one process.
    const bool hear = m_setting.events != nullptr && m_setting.messages;
    if (hear) {
        m_players[side].player->SetOnMessage([this, side](const std::string& text) {
            m_setting.events->Said(m_record.game, side, text);
        });
    }
    engine::RunEngineTurn(*m_flow, mover);
    if (hear) {
        m_players[side].player->SetOnMessage(nullptr);
    }
    if (!mover.answer.warning.empty()) {
        m_record.warnings.push_back({side, static_cast<int>(placed) + 1, mover.answer.warning});
    }
    // A line engine's start is no part of its first move: it is kept beside it.
    m_record.startMs[side] += mover.answer.startMs;
    if (m_flow->Moves().size() > placed) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        m_record.moveMs.push_back(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() -
                   mover.answer.startMs));
        // The clocks are kept from the first move under a budget on, the moves before it none.
        if (mover.answer.clockLeftMs >= 0 || !m_record.clockMs.empty()) {
            m_record.clockMs.resize(m_record.moveMs.size() - 1, -1);
            m_record.clockMs.push_back(mover.answer.clockLeftMs);
        }
        if (m_setting.events != nullptr) {
            m_setting.events->Moved({m_record.game, static_cast<int>(m_flow->Moves().size()),
                                     m_flow->Moves().back(), m_record.moveMs.back(),
                                     mover.answer.clockLeftMs});
        }
    }
}

void MatchHost::GameEnded(const game::GameOutcome& outcome) {
    if (m_setting.stop.load() && IsFailure(outcome.end) &&
        outcome.end != game::GameEnd::IllegalMove) {
        // The failure may be our own doing: the stop kills running engines. A refused move is
        // the engine's own answer.
        m_interrupted = true;
        return;
    }
    m_record.outcome = outcome;
    if (outcome.end == game::GameEnd::Crashed || outcome.end == game::GameEnd::Memory) {
        // Which move it died on, and what it said on its way out.
        m_record.outcome.cause = "at move " + std::to_string(m_flow->Moves().size() + 1) + ": " +
                                 outcome.cause + m_players[m_flow->Current()].player->ErrorTail();
    }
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

std::optional<GameRecord> PlayMatchGame(const ScheduledGame& game, MatchPlayer x, MatchPlayer o,
                                        const GameSetting& setting) {
    engine::EnginePlayer& xPlayer = *x.player;
    engine::EnginePlayer& oPlayer = *o.player;
    const std::vector<game::CellPos> opening =
        setting.opening != nullptr ? setting.opening->moves : std::vector<game::CellPos>{};
    if (setting.events != nullptr) {
        setting.events->Started({game.number, x.name, o.name, setting.rules, opening});
    }
    MatchHost host(game, std::move(x), std::move(o), setting);
    game::GameFlow flow(host);
    host.Attach(flow);
    flow.StartFrom(opening);
    host.Record().peakMemory = {xPlayer.PeakMemory(), oPlayer.PeakMemory()};
    xPlayer.GameOver();
    oPlayer.GameOver();
    const bool decided = !host.Interrupted() && host.Ended();
    if (setting.events != nullptr) {
        setting.events->Over(game.number, decided ? &host.Record() : nullptr);
    }
    if (!decided) {
        return std::nullopt;
    }
    return std::move(host.Record());
}

}  // namespace quintor::match
