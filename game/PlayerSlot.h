#pragma once

#include <string>

#include "game/Board.h"

namespace quintor::game {

// Default names of the two players (texts 103 and 104).
inline constexpr const char* kPlayer1DefaultName = "Křížek";
inline constexpr const char* kPlayer2DefaultName = "Kolečko";

// One player's settings, copied from the window's controls when a game starts.
struct PlayerSlot {
    std::string name;        // display name of a human, file name or pattern of an engine
    std::string enginePath;  // absolute path of the engine file, filled at game start
    int starts = 0;          // 1 if the player's "starts" box is checked
    int isEngine = 0;        // 0 = human, 1 = engine (index of the checked radio button)
    int stone = CELL_X;      // the cell value the player places; never changes
};

}  // namespace quintor::game
