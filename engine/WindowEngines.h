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
// window closes. Any other engine is run once per move, by the runner of its player: each player
// has an exchange directory of its own (ExchangeDir::PlayerDirPath) inside the window's, so that
// what an engine leaves in its own spoils no turn of the other player.
class WindowEngines {
  public:
    // `exchangeDir`: the window's private directory, ending with a path separator; it holds the
    // players' exchange directories and the line engines' working directories (empty: the window
    // has none, and every file engine turn fails with message 106). `timing`: the file
    // engines'.
    explicit WindowEngines(const std::string& exchangeDir, EngineTiming timing = {});
    ~WindowEngines() { End(); }
    WindowEngines(const WindowEngines&) = delete;
    WindowEngines& operator=(const WindowEngines&) = delete;

    // The limit per move of the line engines from the next game on: sent as INFO timeout_turn;
    // they are waited for that long plus the runner's default margin (kDefaultLineMarginMs).
    void SetLineMoveMs(int ms) { m_lineMoveMs = ms; }
    int LineMoveMs() const { return m_lineMoveMs; }

    // For every engine, as EngineRunner's of the same names.
    void SetWaitIndicator(std::function<void(bool waiting)> indicator);
    void SetWhileWaiting(std::function<void()> tick, int intervalMs);

    // A new game with `players`, whose engine paths are resolved: the line engines of the last
    // game are gone, one line player is made for every line engine player, and the file
    // engines' runners begin a game (EngineRunner::NewGame).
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
    std::string m_exchangeDir;
    std::array<EngineRunner, 2> m_files;  // per player
    int m_lineMoveMs = kEngineWaitMs;
    std::function<void(bool)> m_waitIndicator;
    std::function<void()> m_tick;
    int m_tickMs = 0;
    std::array<std::unique_ptr<LineEnginePlayer>, 2> m_line;  // per player; null: no line engine
};

}  // namespace quintor::engine
