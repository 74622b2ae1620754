#pragma once

#include <string>
#include <vector>

#include "game/Board.h"
#include "game/GameOutcome.h"
#include "game/Rules.h"

namespace quintor::match {

// What an engine of a game was warned of (an exchange directory it left spoilt, made afresh).
struct EngineWarning {
    int side = 0;  // the engine's side: 0 = X, 1 = O
    int move = 0;  // the 1-based number of the move whose turn found it
    std::string text;
};

// One finished game of a match.
struct GameRecord {
    int game = 0;       // 1-based number in the match
    std::string xName;  // the engine playing X (player 1, moves first), as given
    std::string oName;  // the engine playing O
    int xEngine = 0;    // index of the engine playing X in command-line order: 0 for ENGINE1
    int oEngine = 1;    // index of the engine playing O
    game::GameResult result = game::GameResult::Draw;
    game::GameEnd end = game::GameEnd::FullBoard;
    std::string cause;                 // which rule a forbidden move broke; else empty
    int message = 0;                   // 105 to 108 for a failure that has a message, else 0
    std::string reason;                // why the engine failed, in words; empty when it did not
    int opening = 0;                   // line of the opening in its file; 0: the game began empty
    int openingMoves = 0;              // how many of the first moves came from the opening
    std::vector<game::CellPos> moves;  // every placed stone in order, X first, the opening's first
    std::vector<long long> moveMs;     // wall time of each move, same order as moves (0 for the
                                       // opening's moves, which no engine made)
    game::Rules rules{};               // the rule and the board the game was played under
    std::vector<EngineWarning> warnings;  // in the order of the turns that found them
};

// Index of the side (0 = X, 1 = O) that lost, or -1 for a draw.
int LoserSide(const GameRecord& record);

}  // namespace quintor::match
