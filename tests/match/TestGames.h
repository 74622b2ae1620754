#pragma once

#include "match/records/GameRecord.h"

namespace quintor::match {

// Game `number` of a two-engine match, without moves: ENGINE1 (index 0) plays X in odd games.
inline GameRecord Game(int number, game::GameResult result, game::GameEnd end) {
    GameRecord r;
    r.game = number;
    r.xEngine = number % 2 == 1 ? 0 : 1;
    r.oEngine = 1 - r.xEngine;
    r.result = result;
    r.end = end;
    return r;
}

}  // namespace quintor::match
