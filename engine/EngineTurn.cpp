#include "engine/EngineTurn.h"

#include "platform/FileSearch.h"

TurnOutcome RunEngineTurn(GameFlow& flow, GameHost& host, EngineRunner& runner) {
    const PlayerSlot& player = flow.CurrentPlayer();
    const EngineAnswer answer = runner.Run(player.enginePath, flow.GetBoard(), player.stone);
    TurnOutcome outcome = answer.outcome;
    if (outcome == TurnOutcome::Answered) {
        // The move is placed; the game flow takes the next turn once this one has returned.
        if (flow.PlayMove(answer.x, answer.y) == 1) {
            return outcome;
        }
        outcome = TurnOutcome::IllegalMove;
    }
    host.ShowMessage(MessageFor(outcome), "", MsgButtons::Ok);
    flow.StopGame();
    return outcome;
}

bool ResolveEngines(std::array<PlayerSlot, 2>& players, GameHost& host) {
    for (PlayerSlot& player : players) {
        if (player.isEngine != 1) {
            continue;
        }
        const std::string path = FileSearch::FindFirstMatch(player.name);
        if (path.empty()) {
            host.ShowMessage(IDS_ENGINE_NOT_FOUND, player.name, MsgButtons::Ok);
            return false;
        }
        player.enginePath = path;
    }
    return true;
}
