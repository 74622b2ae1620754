#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/EngineRunner.h"
#include "engine/LineEnginePlayer.h"
#include "engine/TurnOutcome.h"
#include "game/GameFlow.h"

namespace quintor::engine {

// The engines of the game a window runs, for both windows. A player whose name says "line:"
// (engine/EngineAddress.h) is a line engine: one process of its own for the game, started when
// the game starts with START, the limit per move and the game type (0 against a person, 1 against
// an engine), asked with BEGIN, TURN or BOARD, and ended
// (END, then the grace period, then the kill of its group) when the game ends, is aborted or the
// window closes. Any other engine is run once per move through the window's EngineRunner.
class WindowEngines {
  public:
    // `runner` runs the file engines; its exchange directory also holds the line engines' working
    // directories. It must outlive this object.
    explicit WindowEngines(EngineRunner& runner) : m_runner(runner) {}
    ~WindowEngines() { End(); }
    WindowEngines(const WindowEngines&) = delete;
    WindowEngines& operator=(const WindowEngines&) = delete;

    // The limit per move of the line engines from the next game on: sent as INFO timeout_turn;
    // they are waited for that long plus the runner's default margin (kDefaultLineMarginMs).
    void SetLineMoveMs(int ms) { m_lineMoveMs = ms; }
    int LineMoveMs() const { return m_lineMoveMs; }

    // For the line engines, as EngineRunner's of the same names for the file engines.
    void SetWaitIndicator(std::function<void(bool waiting)> indicator) {
        m_waitIndicator = std::move(indicator);
    }
    void SetWhileWaiting(std::function<void()> tick, int intervalMs) {
        m_tick = std::move(tick);
        m_tickMs = intervalMs;
    }

    // A new game with `players`, whose engine paths are resolved: the line engines of the last
    // game are gone, one line player is made for every line engine player.
    void Prepare(const std::array<game::PlayerSlot, 2>& players);

    // Starts the line engines of the new game (START, then the game's INFO), each with the wait
    // indicator on. False when one could not be started (the window shows message 105 and the
    // game does not start); all line engines have been ended then.
    bool StartLineEngines();

    // GameHost::ResolveEngines for a window: the engine names resolved (engine::ResolveEngines,
    // message 109), then Prepare and StartLineEngines (message 105 when that fails). False when
    // the game cannot start.
    bool ResolveAndStart(std::array<game::PlayerSlot, 2>& players, game::GameHost& host);

    // GameHost::RunEngineTurn: the turn of the flow's player to move.
    TurnOutcome RunTurn(game::GameFlow& flow);

    // Ends the running line engines; their players stay until the next Prepare.
    void End();

  private:
    EngineRunner& m_runner;
    int m_lineMoveMs = kEngineWaitMs;
    std::function<void(bool)> m_waitIndicator;
    std::function<void()> m_tick;
    int m_tickMs = 0;
    std::array<std::unique_ptr<LineEnginePlayer>, 2> m_line;  // per player; null: no line engine
};

}  // namespace quintor::engine
