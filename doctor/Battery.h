#pragma once

#include <vector>

#include "doctor/Position.h"

namespace quintor::doctor {

// The doctor's fixed battery: the contract positions (the empty board for either mark, a nearly
// full board), the tactics (its own four to complete in a row, a column and both diagonals, each
// against an edge; the opponent's four and broken four to block; the opponent's open three to
// answer) and the robustness position shown twice. No position holds a five already.
namespace Battery {

std::vector<Position> Positions();

}  // namespace Battery

}  // namespace quintor::doctor
