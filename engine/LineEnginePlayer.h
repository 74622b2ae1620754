#pragma once

#include <string>
#include <vector>

#include "base/Result.h"
#include "engine/EngineLog.h"
#include "engine/EnginePlayer.h"
#include "engine/EngineTiming.h"
#include "engine/LineEngine.h"
#include "game/Rules.h"

namespace quintor::engine {

// An engine reached through the line protocol: one process for game after game. The process is
// started at the first move (START 20, then OK), given its limits by INFO at the start of every
// game, and asked for each move with BEGIN (empty board), TURN (the opponent's move, when it
// knows the rest) or BOARD (any other position). Between games RESTART; an engine that answers it
// with UNKNOWN or ERROR is ended and started again. An engine that fails a move has been killed;
// the next game starts it again. It runs in a private working directory of its own, made inside
// `parent` and removed with the player; the player ends the engine (END, then the grace period,
// then the kill).
class LineEnginePlayer : public EnginePlayer {
  public:
    // `rules`: the rule and the board of every game (START with the size, INFO rule).
    LineEnginePlayer(std::string path, std::string parent, LineTiming timing, EngineLog* log,
                     game::Rules rules = {});
    ~LineEnginePlayer() override;
    LineEnginePlayer(const LineEnginePlayer&) = delete;
    LineEnginePlayer& operator=(const LineEnginePlayer&) = delete;

    EngineAnswer Move(const game::Board& board, int stone,
                      const std::vector<game::CellPos>& moves) override;
    void GameOver() override { m_newGame = true; }

    // The INFO lines sent at the start of every game under `rule`.
    static std::string GameInfo(const LineTiming& timing, game::Rule rule = game::Rule::Freestyle);

  private:
    // Gets a process ready for a new game: the running one restarted, or a new one started
    // (LaunchFailed, with the start error, when that fails).
    quintor::Result<void> Launch();
    // Tells the ready process the limits of the new game.
    quintor::Result<void> BeginGame();
    // The commands that ask for the move of `stone` after `moves`.
    std::string Request(int stone, const std::vector<game::CellPos>& moves) const;

    std::string m_parent;
    std::string m_dir;  // the working directory; empty until made
    LineTiming m_timing;
    game::Rules m_rules;
    LineEngine m_engine;
    bool m_newGame = true;
    std::size_t m_known = 0;  // moves of this game the engine knows of
    long long m_usedMs = 0;   // its time in this game
};

}  // namespace quintor::engine
