/*
 * Works out who won from the kind of ending and the side on move, and turns that into the result
 * the records write.
 */
#include "game/GameOutcome.h"

#include <utility>

namespace quintor::game {

const char* ResultText(GameResult result) {
    switch (result) {
        case GameResult::XWins:
            return "1-0";
        case GameResult::OWins:
            return "0-1";
        case GameResult::Draw:
            return "1/2-1/2";
    }
    // Reached only for a value outside the enumeration.
    return "*";
}

GameOutcome GameOutcome::On(GameEnd end, int moverStone, std::string cause) {
    int winner = CELL_EMPTY;
    switch (KindOf(end).winner) {
        case EndWinner::Mover:
            winner = moverStone;
            break;
        case EndWinner::Opponent:
            // When X is on move and times out, the winner is CELL_O and Result() gives OWins,
            // "0-1".
            winner = moverStone == CELL_X ? CELL_O : CELL_X;
            break;
        case EndWinner::Nobody:
            break;
    }
    return {end, winner, std::move(cause)};
}

GameResult GameOutcome::Result() const {
    switch (winner) {
        case CELL_X:
            return GameResult::XWins;
        case CELL_O:
            return GameResult::OWins;
        default:
            return GameResult::Draw;
    }
}

}  // namespace quintor::game
