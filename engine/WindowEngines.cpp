#include "engine/WindowEngines.h"

#include "engine/EngineAddress.h"
#include "engine/EngineTurn.h"

namespace quintor::engine {

void WindowEngines::Prepare(const std::array<game::PlayerSlot, 2>& players) {
    for (std::size_t i = 0; i < players.size(); ++i) {
        m_line[i].reset();
        if (players[i].isEngine != 1 ||
            ParseEngineAddress(players[i].name).link != EngineLink::Line) {
            continue;
        }
        // No log: the window shows nothing of an engine's standard error or its MESSAGE lines.
        m_line[i] = std::make_unique<LineEnginePlayer>(
            players[i].enginePath, m_runner.ExchangeDir(), LineTiming{m_lineMoveMs, 0}, nullptr);
        m_line[i]->SetWaitIndicator(m_waitIndicator);
        m_line[i]->SetWhileWaiting(m_tick, m_tickMs);
    }
}

TurnOutcome WindowEngines::RunTurn(game::GameFlow& flow) {
    if (LineEnginePlayer* line = m_line[flow.Current()].get()) {
        return RunEngineTurn(flow, *line);
    }
    return RunEngineTurn(flow, m_runner);
}

void WindowEngines::End() {
    for (auto& line : m_line) {
        if (line) {
            line->EndEngine();
        }
    }
}

}  // namespace quintor::engine
