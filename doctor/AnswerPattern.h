#pragma once

#include <optional>
#include <vector>

#include "doctor/Check.h"
#include "doctor/Examination.h"
#include "doctor/Position.h"

namespace quintor::doctor {

// The common coordinate mistakes behind missed tactics: the answers are the move wanted with x
// and y swapped, or shifted by one (coordinates counted from 1). Found when at least two of the
// tactics the engine missed, and more than half of them, fit the same mistake.
namespace AnswerPattern {

// A WARN check "coordinates" in the tactics group naming the mistake, or nothing.
std::optional<Check> Find(const std::vector<Position>& positions,
                          const std::vector<RunRecord>& runs);

}  // namespace AnswerPattern

}  // namespace quintor::doctor
