#pragma once

#include <string>

#include "base/Result.h"

namespace quintor::platform {

// Engines run contained: once the sandbox is on, every program ChildProcess starts sees only its
// own executable's folder (read-only), its work directory (read-write), a private /tmp and the
// system's libraries; it has no network, its processes end with it, and their number is
// limited. On Linux it is bubblewrap (`bwrap`); on Windows a job that limits the active
// processes, and a token at low integrity that cannot write the user's files.
//
// It is one setting for the whole program, set before engines start (the runner and the doctor
// at their start, a window before each game).
namespace Sandbox {

// The most processes (threads count as processes on Linux) an engine may have at once.
inline constexpr int kMaxProcesses = 256;

// Turns the sandbox on for every program started from now on. Fails where it cannot contain
// engines here, with words that name what is missing: the package to install, or the setting
// of the system that refuses it. Nothing is changed then.
quintor::Result<void> Enable();

// Turns it off: programs started from now on run with all of our rights.
void Disable();

bool On();

// Before the first game: makes ready what `program` (a path; a relative one counts from the
// current directory) needs to run in the sandbox, so that no engine's turn pays for it. On Linux
// a Windows program runs under Wine, inside the sandbox like any other, with a Wine prefix of
// its own: a template is made once per run in `folder` (a folder of the run's own, removed with
// it) by Wine's wineboot, itself run in the sandbox, and every start of a Windows program gets a
// private copy of it (see posix/SandboxLaunch.h); later calls do nothing. Any other program, any
// program on Windows, and any while the sandbox is off need nothing. Fails, with Wine's last
// words, when the prefix cannot be made.
quintor::Result<void> Prepare(const std::string& program, const std::string& folder);

// Where the number of an engine's processes cannot be limited here (the sandbox itself works):
// why, in words, as a notice to print once; empty when it is limited.
std::string ProcessLimitGap();

}  // namespace Sandbox

}  // namespace quintor::platform
