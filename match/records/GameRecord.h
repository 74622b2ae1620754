#pragma once

#include <string>
#include <vector>

#include "engine/TurnOutcome.h"
#include "game/Board.h"

namespace quintor::match {

// How a game of a match ended.
enum class GameEnd {
    Five,            // the mover made five in a row and won
    LaunchFailed,    // the mover's engine could not be started (message 105); it lost
    ExchangeFailed,  // an exchange file could not be used (message 106); the mover lost
    BadAnswer,       // the mover's engine left no readable answer (message 107); it lost
    IllegalMove,     // the mover's engine answered a taken cell or one off the board (108); it lost
    FullBoard,       // the board filled up without five: a draw
    // Only line engines:
    Crashed,  // the mover's engine ended or closed its output while its move was awaited; it lost
    Timeout,  // the mover's engine gave no move within its time; it lost
};

inline constexpr int kGameEndCount = 8;

enum class GameResult { XWins, OWins, Draw };

// One finished game of a match.
struct GameRecord {
    int game = 0;       // 1-based number in the match
    std::string xName;  // the engine playing X (player 1, moves first), as given
    std::string oName;  // the engine playing O
    int xEngine = 0;    // index of the engine playing X in command-line order: 0 for ENGINE1
    int oEngine = 1;    // index of the engine playing O
    GameResult result = GameResult::Draw;
    GameEnd end = GameEnd::FullBoard;
    int message = 0;                // 105 to 108 for a failure that has a message, else 0
    int opening = 0;                // line of the opening in its file; 0: the game began empty
    int openingMoves = 0;           // how many of the first moves came from the opening
    std::vector<CellPos> moves;     // every placed stone in order, X first, the opening's first
    std::vector<long long> moveMs;  // wall time of each move, same order as moves (0 for the
                                    // opening's moves, which no engine made)
};

// The name of an end kind in the records: "five", "launch_failed", ...
const char* EndName(GameEnd end);

// "1-0" (X won), "0-1" (O won) or "1/2-1/2".
const char* ResultText(GameResult result);

// The end kind of a game lost through the mover's failed turn `outcome`.
// @pre outcome is not TurnOutcome::Answered
GameEnd EndForOutcome(TurnOutcome outcome);

// Index of the side (0 = X, 1 = O) that lost, or -1 for a draw.
int LoserSide(const GameRecord& record);

// True for the ends that are an engine's failure.
bool IsFailure(GameEnd end);

}  // namespace quintor::match
