#pragma once

#include "game/StringId.h"

// How one engine turn ended.
enum class TurnOutcome {
    Answered,        // the engine's answer was read (and, after PlayMove, placed)
    ExchangeFailed,  // an exchange file could not be opened (message 106)
    LaunchFailed,    // the engine could not be started (message 105)
    BadAnswer,       // the move file is empty or not "x,y" (message 107)
    IllegalMove,     // the answer is outside the board or on an occupied cell (message 108)
    // Only line engines (the window runs none):
    Crashed,   // the engine ended, or closed its output, while its move was awaited
    TimedOut,  // no move within the limit and its tolerance
};

// The message that reports an outcome; 0 for Answered and for the outcomes that only line engines
// have, which the window never shows.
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
        case TurnOutcome::Crashed:
        case TurnOutcome::TimedOut:
            return 0;
    }
    return 0;
}

// The name of an outcome in the tools' records and reports: "answered", "launch_failed",
// "exchange_failed", "bad_answer", "illegal_move", "crashed", "timeout".
constexpr const char* OutcomeName(TurnOutcome outcome) {
    switch (outcome) {
        case TurnOutcome::Answered:
            return "answered";
        case TurnOutcome::ExchangeFailed:
            return "exchange_failed";
        case TurnOutcome::LaunchFailed:
            return "launch_failed";
        case TurnOutcome::BadAnswer:
            return "bad_answer";
        case TurnOutcome::IllegalMove:
            return "illegal_move";
        case TurnOutcome::Crashed:
            return "crashed";
        case TurnOutcome::TimedOut:
            return "timeout";
    }
    return "unknown";
}
