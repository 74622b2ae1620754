#pragma once

#include "game/StringId.h"

// How one engine turn ended.
enum class TurnOutcome {
    Answered,        // the engine's answer was read (and, after PlayMove, placed)
    ExchangeFailed,  // an exchange file could not be opened (message 106)
    LaunchFailed,    // the engine could not be started (message 105)
    BadAnswer,       // the move file is empty or not "x,y" (message 107)
    IllegalMove,     // the answer is outside the board or on an occupied cell (message 108)
};

// The message that reports an outcome; 0 for Answered.
constexpr int MessageFor(TurnOutcome outcome) {
    switch (outcome) {
        case TurnOutcome::Answered:
            return 0;
        case TurnOutcome::ExchangeFailed:
            return IDS_EXCHANGE_FAILED;
        case TurnOutcome::LaunchFailed:
            return IDS_LAUNCH_FAILED;
        case TurnOutcome::BadAnswer:
            return IDS_BAD_ANSWER;
        case TurnOutcome::IllegalMove:
            return IDS_ILLEGAL_MOVE;
    }
    return 0;
}
