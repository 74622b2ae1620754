/*
 * Turns how a game ended into the words and codes of its record: the ending's name, the score
 * text, the losing side, and the ending that an engine's message number stands for. The functions
 * share no state. Endings that come from an engine's turn borrow their names from OutcomeName, so
 * both places say the same word.
 */
#include "cli/GameRecord.h"

#include "engine/TurnOutcome.h"
#include "game/StringId.h"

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

// A number without a case of its own counts as a bad answer.
GameEnd EndForMessage(int message) {
    switch (message) {
        case IDS_LAUNCH_FAILED:
            return GameEnd::LaunchFailed;
        case IDS_EXCHANGE_FAILED:
            return GameEnd::ExchangeFailed;
        case IDS_ILLEGAL_MOVE:
            return GameEnd::IllegalMove;
        default:
            return GameEnd::BadAnswer;
    }
}

// 0 is X, 1 is O. After a draw it is -1, so check before using it as an index.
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
