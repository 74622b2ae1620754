#pragma once

#include <vector>

#include "doctor/Check.h"
#include "doctor/Examination.h"
#include "engine/EngineTiming.h"

namespace quintor::doctor {

// The contract checks that look at every run of the battery at once. Runs in which the engine
// was not started do not count.
namespace ContractChecks {

// The answers' exact bytes: FAIL when some do not parse as "x,y", WARN when they parse only
// thanks to the parser's leniency (blanks, a plus sign, text after the numbers, a first line
// longer than the part read, more lines), PASS when every one is a plain "x,y" line.
Check AnswerBytes(const std::vector<RunRecord>& runs);

// How the engine ended: FAIL when a signal killed it, WARN on a non-zero exit status, PASS when
// it always exited with 0. Runs killed at the time limit do not count.
Check ExitStatus(const std::vector<RunRecord>& runs);

// What the engine did to the exchange directory: FAIL when it changed or replaced the board
// file, left the move file as anything but a plain file or opened the directory to others; WARN
// when it added files; PASS otherwise.
Check ExchangeDirectory(const std::vector<RunRecord>& runs);

// FAIL when a process of the engine's group was still running after the engine had ended.
Check ProcessesLeft(const std::vector<RunRecord>& runs);

// The engine's time per move (min, median, max): FAIL when it reached the limit, WARN at half
// the limit or more.
Check TimePerMove(const std::vector<RunRecord>& runs, const engine::EngineTiming& timing);

}  // namespace ContractChecks

}  // namespace quintor::doctor
