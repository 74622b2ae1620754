#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/GameOutcome.h"
#include "game/Rules.h"
#include "match/stats/Sprt.h"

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
    // How it ended: the kind, the winner and the cause in words (why an engine failed; which
    // rule a forbidden move broke; else empty).
    game::GameOutcome outcome{};
    int opening = 0;                   // line of the opening in its file; 0: the game began empty
    int openingMoves = 0;              // how many of the first moves came from the opening
    std::string symmetry;              // the opening's symmetry when turned (--openings-transform)
    std::vector<game::CellPos> moves;  // every placed stone in order, X first, the opening's first
    std::vector<long long> moveMs;     // wall time of each move, same order as moves (0 for the
                                       // opening's moves, which no engine made)
    // What was left of the mover's budget after each move, its increment added, same order as
    // moves; -1 for a move under no budget (the opening's, an engine's without one). Empty when
    // no move of the game was under a budget.
    std::vector<long long> clockMs;
    // What getting each side (X, O) ready for the game took before its first move (a line
    // engine's START or RESTART); not in that move's time. 0 for file engines.
    std::array<long long, 2> startMs{};
    // The most memory each side's engine (X, O) held at once in the game, in bytes, as far as
    // known (engine::EnginePlayer::PeakMemory); 0: not known.
    std::array<std::uint64_t, 2> peakMemory{};
    // Each side's limit per move (X, O) in the game, in ms: a line engine's, a file engine's wait;
    // 0: not known (records made before it).
    std::array<int, 2> limitMs{};
    game::Rules rules{};                  // the rule and the board the game was played under
    std::vector<EngineWarning> warnings;  // in the order of the turns that found them
    // What the run played under besides the schedule, the same in each of its records: the file
    // the openings came from, as given (empty: none, or a record made before it was kept), and
    // the sequential test the run stopped on (nothing: none, or a record made before).
    std::string openingsFile;
    std::optional<SprtParams> sprt;

    game::GameResult Result() const { return outcome.Result(); }
    // The window's message for a failure that has one (105 to 108), else 0.
    int Message() const { return IsFailure(outcome.end) ? KindOf(outcome.end).message : 0; }
};

// Index of the side (0 = X, 1 = O) that lost, or -1 for a draw.
int LoserSide(const GameRecord& record);

}  // namespace quintor::match
