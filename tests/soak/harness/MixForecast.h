#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a game between two mix engines (engines/mix) must come to, worked out from the mix's
// rules alone, without the referee's code: given the game's two random opening moves, every later
// act and move follows from the position. The soak compares each recorded game with this.
struct ExpectedGame {
    std::vector<std::pair<int, int>> moves;  // every placed stone, (x, y), X first
    std::string end;                         // the end kind as the records name it
    std::string result;                      // "1-0", "0-1" or "1/2-1/2"
    int message = 0;                         // 105 to 108 for an engine failure, else 0
    // For each engine run of the game, in order: the position it was given (MixRules' Hash,
    // as the engine's journal names it) and its act's name. Run i placed moves[i], if any.
    std::vector<std::uint64_t> positions;
    std::vector<std::string> acts;
};

// The game that follows the opening moves `first` (X) and `second` (O); nothing sensible
// when they are not two distinct cells of the board.
ExpectedGame ForecastMixGame(std::pair<int, int> first, std::pair<int, int> second,
                             std::uint64_t seed);
