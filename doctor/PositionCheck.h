#pragma once

#include <vector>

#include "doctor/Check.h"
#include "doctor/EngineProbe.h"
#include "doctor/Position.h"

namespace quintor::doctor {

// The verdict on one position of the battery from the runs the engine made on it: an answer the
// window would refuse fails, with the window's message; a legal answer passes when the position
// wants any legal move or one of its goals, and earns the position's onMiss otherwise. A position
// shown more than once also reports whether the answers were the same.
namespace PositionCheck {

// @pre runs holds position.runs runs of the engine on position.board
Check Judge(const Position& position, const std::vector<const ProbeRun*>& runs);

// What one run answered, for the evidence: `answered "9,9\r\n" -> 9,9`.
std::string Answered(const ProbeRun& run);

}  // namespace PositionCheck

}  // namespace quintor::doctor
