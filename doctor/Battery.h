#pragma once

#include <vector>

#include "doctor/Position.h"
#include "game/Rules.h"

namespace quintor::doctor {

// The doctor's fixed battery: the contract positions (the empty board for either mark, a nearly
// full board), the tactics (its own four to complete in a row, a column and both diagonals, each
// against an edge; the opponent's four and broken four to block; the opponent's open three to
// answer) and the robustness position shown twice. No position holds a five already. On another
// board the positions keep their shapes against their edges; under renju two more tactics tempt
// black with a forbidden move. A board smaller than kTacticsMinSize has no room for the tactics'
// shapes: it gets the contract positions only.
namespace Battery {

inline constexpr int kTacticsMinSize = 15;

std::vector<Position> Positions(const game::Rules& rules = {});

}  // namespace Battery

}  // namespace quintor::doctor
