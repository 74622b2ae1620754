#include "engine/EngineTurn.h"

#include "platform/FileSearch.h"

TurnOutcome RunEngineTurn(GameFlow& flow, EnginePlayer& player) {
    const EngineAnswer answer =
        player.Move(flow.GetBoard(), flow.CurrentPlayer().stone, flow.Moves());
    if (answer.outcome != TurnOutcome::Answered) {
        flow.EngineFailed(EndForOutcome(answer.outcome));
        return answer.outcome;
    }
    return flow.PlayEngineMove(answer.x, answer.y) == 1 ? TurnOutcome::Answered
                                                        : TurnOutcome::IllegalMove;
}

TurnOutcome RunEngineTurn(GameFlow& flow, EngineRunner& runner) {
    FileEnginePlayer player(flow.CurrentPlayer().enginePath, runner);
    return RunEngineTurn(flow, player);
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
