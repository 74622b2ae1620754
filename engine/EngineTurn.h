#pragma once

#include <array>
#include <string>

#include "engine/EngineRunner.h"
#include "game/GameFlow.h"

// The engine turn of the game flow (GameHost::RunEngineTurn): runs the current player's engine
// once and either plays its answer through GameFlow::PlayMove (which goes on with the rest of the
// turn chain) or shows the failure's message through the host and stops the game.
// Returns how the turn ended; Answered means the move was placed.
TurnOutcome RunEngineTurn(GameFlow& flow, GameHost& host, EngineRunner& runner);

// GameHost::ResolveEngines: fills enginePath of player 1, then player 2, each only if it is an
// engine. The first name that matches no file gets message 109 (with the name as typed) and
// makes the call return false; the other player is not examined then.
bool ResolveEngines(std::array<PlayerSlot, 2>& players, GameHost& host);
