#pragma once

#include <array>
#include <string>

#include "engine/EnginePlayer.h"
#include "engine/EngineRunner.h"
#include "game/GameFlow.h"

namespace quintor::engine {

// The engine turn of the game flow (GameHost::RunEngineTurn), the one for every host and every
// link: asks `player` for the move of the flow's player to move, then either plays the answer
// (GameFlow::PlayEngineMove, which goes on with the rest of the turn chain, or ends the game when
// the move is refused) or ends the game on the engine's failure (GameFlow::EngineFailed).
// Returns how the turn ended; Answered means the move was placed.
TurnOutcome RunEngineTurn(game::GameFlow& flow, EnginePlayer& player);

// The same turn for the window: the engine file of the player to move, run once by `runner`.
TurnOutcome RunEngineTurn(game::GameFlow& flow, EngineRunner& runner);

// GameHost::ResolveEngines: fills enginePath of player 1, then player 2, each only if it is an
// engine. A name may carry the prefix "line:" or "file:" (engine/EngineAddress.h); the rest is
// searched for. The first name that matches no file gets message 109 (with the name as typed)
// and makes the call return false; the other player is not examined then.
bool ResolveEngines(std::array<game::PlayerSlot, 2>& players, game::GameHost& host);

}  // namespace quintor::engine
