/*
 * Names the losing side of a finished game by turning the winner around, with -1 for a draw.
 */
#include "match/records/GameRecord.h"

namespace quintor::match {

int LoserSide(const GameRecord& record) {
    switch (record.Result()) {
        case game::GameResult::XWins:
            return 1;
        case game::GameResult::OWins:
            return 0;
        case game::GameResult::Draw:
            break;
    }
    return -1;
}

}  // namespace quintor::match
