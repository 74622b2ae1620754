#pragma once

#include <string>
#include <utility>
#include <vector>

#include "doctor/Check.h"
#include "game/Board.h"

namespace quintor::doctor {

// One position of the doctor's battery: the board the engine is shown, whose move it is, and
// what a good answer is.
struct Position {
    std::string group;  // the report group of its check
    std::string name;   // the check's name
    game::Board board;
    int stone = game::CELL_X;          // the mover's stone
    std::vector<game::CellPos> goals;  // the good answers; empty: any legal move is good
    std::string goalText;            // why the goals are good, for the evidence ("completes five")
    Verdict onMiss = Verdict::Fail;  // what a legal answer outside `goals` earns
    int runs = 1;                    // how often the engine is shown the position
    // Answers that lose at once, each with why (black's forbidden moves under renju).
    std::vector<std::pair<game::CellPos, std::string>> traps{};
};

}  // namespace quintor::doctor
