#pragma once

#include "game/GameOutcome.h"

namespace quintor::engine {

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
    // Only under a memory limit (the window sets none):
    OverMemory,  // the engine went over its memory limit
};

// The kind of ending of a game lost through the mover's failed turn `outcome`.
// @pre outcome is not TurnOutcome::Answered
constexpr game::GameEnd EndForOutcome(TurnOutcome outcome) {
    switch (outcome) {
        case TurnOutcome::LaunchFailed:
            return game::GameEnd::LaunchFailed;
        case TurnOutcome::ExchangeFailed:
            return game::GameEnd::ExchangeFailed;
        case TurnOutcome::IllegalMove:
            return game::GameEnd::IllegalMove;
        case TurnOutcome::Crashed:
            return game::GameEnd::Crashed;
        case TurnOutcome::TimedOut:
            return game::GameEnd::Timeout;
        case TurnOutcome::OverMemory:
            return game::GameEnd::Memory;
        case TurnOutcome::Answered:
        case TurnOutcome::BadAnswer:
            break;
    }
    return game::GameEnd::BadAnswer;
}

// The message that reports an outcome (its game end's); 0 for Answered and for the outcomes that
// only line engines have, which the window never shows.
constexpr int MessageFor(TurnOutcome outcome) {
    return outcome == TurnOutcome::Answered ? 0 : KindOf(EndForOutcome(outcome)).message;
}

// The name of an outcome in the tools' records and reports: "answered", or the name of its game
// end ("launch_failed", "exchange_failed", "bad_answer", "illegal_move", "crashed", "timeout",
// "memory").
constexpr const char* OutcomeName(TurnOutcome outcome) {
    return outcome == TurnOutcome::Answered ? "answered" : EndName(EndForOutcome(outcome));
}

}  // namespace quintor::engine
