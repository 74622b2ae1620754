#pragma once

#include <string>
#include <vector>

#include "doctor/Check.h"
#include "doctor/EngineProbe.h"

namespace quintor::doctor {

// The line protocol's own checks, on one session of a line engine in a fresh private directory:
// START with the board's size, BEGIN, TURN, RESTART, BOARD, ABOUT, END, in that order, each
// answered within the limit and its tolerance; every move request comes after INFO time_left, as
// the match runner sends it. A command sent the instant a move arrived that fails (TURN, RESTART)
// is sent once more in a new process a second after a move: when that succeeds, the check names
// the word-dropping race (an engine that drops the first word reaching it just after its move).
//   turn     the answers to BEGIN and TURN are legal moves (FAIL otherwise)
//   board    the answer to BOARD ... DONE is a legal move (FAIL otherwise)
//   restart  OK to RESTART (WARN on UNKNOWN or ERROR: the runner then starts a new process for
//            every game, and on the word-dropping race; FAIL on anything else)
//   about    ABOUT is answered with key="value" pairs (WARN otherwise), the name shown
//   end      it exits after END within the grace period (FAIL when it had to be killed)
//   first move  the time of the first move after START (BEGIN, which may take the runner's
//            extra time for a first move) against the later ones (TURN): WARN when one went past
//            the limit, PASS within it
//   messages how many MESSAGE and DEBUG lines it sent, none of them taken for a move
//   info     the INFO keys it rejected with ERROR or UNKNOWN, named (WARN)
//   line ends  a second session with every command ended by CR LF: WARN when the engine takes
//            LF only (not when BEGIN fails with LF as well)
// A step that fails has the engine killed; the next step starts it again, so every step is judged.
namespace ProtocolChecks {

std::vector<Check> Examine(const EngineProbe& probe);

// What CrLfGame saw.
struct CrLfResult {
    bool started = false;  // START got OK
    bool played = false;   // BEGIN got a move on the board
    std::string words;     // in words: "START 20 got OK and BEGIN 0,0", or why it failed
};

// A short game of the engine in a private directory of its own with every command ended by
// CR LF: START with the board's size (OK awaited for `startWaitMs`), the game's INFO lines,
// BEGIN.
CrLfResult CrLfGame(const EngineProbe& probe, int startWaitMs);

}  // namespace ProtocolChecks

}  // namespace quintor::doctor
