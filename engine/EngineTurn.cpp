/*
 * Turns one engine answer into a step of the game: the player is asked for a move, and the flow
 * then gets either the move or the failure. ResolveEngines has to run earlier, since the file
 * variant launches whatever enginePath the current player's slot holds.
 */
#include "engine/EngineTurn.h"

#include "engine/EngineAddress.h"
#include "platform/FileSearch.h"

namespace quintor::engine {

TurnOutcome RunEngineTurn(game::GameFlow& flow, EnginePlayer& player) {
    const EngineAnswer answer =
        player.Move(flow.GetBoard(), flow.CurrentPlayer().stone, flow.Moves());
    if (answer.outcome != TurnOutcome::Answered) {
        flow.EngineFailed(EndForOutcome(answer.outcome), answer.reason);
        return answer.outcome;
    }
    // An answer can be well formed and still be refused by the flow; whatever it returns other
    // than 1 becomes IllegalMove.
    return flow.PlayEngineMove(answer.x, answer.y) == 1 ? TurnOutcome::Answered
                                                        : TurnOutcome::IllegalMove;
}

TurnOutcome RunEngineTurn(game::GameFlow& flow, EngineRunner& runner) {
    FileEnginePlayer player(flow.CurrentPlayer().enginePath, runner);
    return RunEngineTurn(flow, player);
}

bool ResolveEngines(std::array<game::PlayerSlot, 2>& players, game::GameHost& host) {
    for (game::PlayerSlot& player : players) {
        if (player.isEngine != 1) {
            continue;
        }
        const std::string path =
            platform::FileSearch::FindFirstMatch(ParseEngineAddress(player.name).name);
        if (path.empty()) {
            host.ShowMessage(game::IDS_ENGINE_NOT_FOUND, player.name, game::MsgButtons::Ok);
            return false;
        }
        // Filled slot by slot, so when player 2's engine is not found, player 1's path stays set.
        player.enginePath = path;
    }
    return true;
}

}  // namespace quintor::engine
