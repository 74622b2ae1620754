#pragma once

#include <vector>

#include "doctor/Check.h"
#include "doctor/Examination.h"
#include "engine/EngineTiming.h"

namespace quintor::doctor {

// The contract checks that look at every run of the battery at once. Runs in which the engine
// was not started do not count.
namespace ContractChecks {

// The answers' exact bytes: FAIL when some do not parse as "x,y" (for text that is no reply of
// the line protocol, saying how to send it instead), WARN when they parse only thanks to the
// parser's leniency (blanks, a plus sign, text after the numbers, a first line longer than the
// part read, more lines), PASS when every one is a plain "x,y" line; WARN "not known" when a line
// engine never sent an answer line.
Check AnswerBytes(const std::vector<RunRecord>& runs);

// How the engine ended: FAIL when a signal killed it, WARN on a non-zero exit status, PASS when
// it always exited with 0. Runs in which the doctor killed it do not count, and are named.
Check ExitStatus(const std::vector<RunRecord>& runs);

// What the engine did to the exchange directory: FAIL when it changed or replaced the board
// file, left the move file as anything but a plain file or opened the directory to others; WARN
// when it added files; PASS otherwise.
Check ExchangeDirectory(const std::vector<RunRecord>& runs);

// FAIL when a process of the engine's group was still running after the engine had ended, or
// when a process it started had left its group (named with its command line).
Check ProcessesLeft(const std::vector<RunRecord>& runs);

// The engine's time per move (min, median, max): PASS within the limit; FAIL when it was killed
// at the limit, or for a line engine when it answered past the limit and the runner's margin;
// WARN past the limit within the margin.
Check TimePerMove(const std::vector<RunRecord>& runs, const engine::EngineTiming& timing);

}  // namespace ContractChecks

}  // namespace quintor::doctor
