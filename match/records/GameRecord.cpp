#include "match/records/GameRecord.h"

namespace quintor::match {

int LoserSide(const GameRecord& record) {
    switch (record.result) {
        case GameResult::XWins:
            return 1;
        case GameResult::OWins:
            return 0;
        case GameResult::Draw:
            break;
    }
    return -1;
}

}  // namespace quintor::match
