#pragma once

#include <string>
#include <utility>

#include "match/records/GameRecord.h"

namespace quintor::match {

// The ending `end` won as `result` says.
inline game::GameOutcome Outcome(game::GameResult result, game::GameEnd end,
                                 std::string cause = {}) {
    const int winner = result == game::GameResult::XWins   ? game::CELL_X
                       : result == game::GameResult::OWins ? game::CELL_O
                                                           : game::CELL_EMPTY;
    return {end, winner, std::move(cause)};
}

// Game `number` of a two-engine match, without moves: ENGINE1 (index 0) plays X in odd games.
inline GameRecord Game(int number, game::GameResult result, game::GameEnd end) {
    GameRecord r;
    r.game = number;
    r.xEngine = number % 2 == 1 ? 0 : 1;
    r.oEngine = 1 - r.xEngine;
    r.outcome = Outcome(result, end);
    return r;
}

}  // namespace quintor::match
