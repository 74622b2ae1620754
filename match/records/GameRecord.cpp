#include "match/records/GameRecord.h"

namespace quintor::match {

const char* EndName(GameEnd end) {
    switch (end) {
        case GameEnd::Five:
            return "five";
        case GameEnd::LaunchFailed:
            return OutcomeName(TurnOutcome::LaunchFailed);
        case GameEnd::ExchangeFailed:
            return OutcomeName(TurnOutcome::ExchangeFailed);
        case GameEnd::BadAnswer:
            return OutcomeName(TurnOutcome::BadAnswer);
        case GameEnd::IllegalMove:
            return OutcomeName(TurnOutcome::IllegalMove);
        case GameEnd::FullBoard:
            return "full_board";
        case GameEnd::Crashed:
            return OutcomeName(TurnOutcome::Crashed);
        case GameEnd::Timeout:
            return OutcomeName(TurnOutcome::TimedOut);
    }
    return "unknown";
}

const char* ResultText(GameResult result) {
    switch (result) {
        case GameResult::XWins:
            return "1-0";
        case GameResult::OWins:
            return "0-1";
        case GameResult::Draw:
            return "1/2-1/2";
    }
    return "*";
}

GameEnd EndForOutcome(TurnOutcome outcome) {
    switch (outcome) {
        case TurnOutcome::LaunchFailed:
            return GameEnd::LaunchFailed;
        case TurnOutcome::ExchangeFailed:
            return GameEnd::ExchangeFailed;
        case TurnOutcome::IllegalMove:
            return GameEnd::IllegalMove;
        case TurnOutcome::Crashed:
            return GameEnd::Crashed;
        case TurnOutcome::TimedOut:
            return GameEnd::Timeout;
        case TurnOutcome::Answered:
        case TurnOutcome::BadAnswer:
            break;
    }
    return GameEnd::BadAnswer;
}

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

bool IsFailure(GameEnd end) {
    return end != GameEnd::Five && end != GameEnd::FullBoard;
}

}  // namespace quintor::match
