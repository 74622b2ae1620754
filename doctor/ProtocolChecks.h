#pragma once

#include <vector>

#include "doctor/Check.h"
#include "doctor/EngineProbe.h"

namespace quintor::doctor {

// The line protocol's own checks, on one session of a line engine in a fresh private directory:
// START 20, BEGIN, TURN, RESTART, BOARD, ABOUT, END, in that order, each answered within the
// limit and its tolerance.
//   turn     the answers to BEGIN and TURN are legal moves (FAIL otherwise)
//   board    the answer to BOARD ... DONE is a legal move (FAIL otherwise)
//   restart  OK to RESTART (WARN on UNKNOWN or ERROR: the runner then starts a new process for
//            every game; FAIL on anything else)
//   about    ABOUT is answered with key="value" pairs (WARN otherwise), the name shown
//   end      it exits after END within the grace period (FAIL when it had to be killed)
//   messages how many MESSAGE and DEBUG lines it sent, none of them taken for a move
// A step that fails has the engine killed; the next step starts it again, so every step is judged.
namespace ProtocolChecks {

std::vector<Check> Examine(const EngineProbe& probe);

}  // namespace ProtocolChecks

}  // namespace quintor::doctor
