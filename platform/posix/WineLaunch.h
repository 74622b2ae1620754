#pragma once

#include <string>

#include "base/Result.h"
#include "platform/posix/PosixProcess.h"

namespace quintor::platform {

// Windows programs on Linux: a program named "*.exe" (in any case) that starts with the mark of
// a Windows executable runs through Wine (`wine` on $PATH) as `wine <program>`. Wine sees the
// work directory as its current directory (drive Z:) and runs the program in the same process
// group. Every Windows process it starts on the program's behalf leaves that group (Wine starts
// each in a session of its own) but inherits the environment's mark, so the POSIX process ends
// them as it ends every marked descendant; Wine's own server and its system services are spared,
// even when the program's start was what started them: other Windows programs share them. A
// 32-bit program needs Wine's 32-bit half (Debian's wine32:i386) as well; without it Wine would
// end the program at once without a word, so its start fails instead, naming the package.
namespace WineLaunch {

// True if `program` (relative to `workDir` unless absolute) names a Windows executable.
bool IsWindowsProgram(const std::string& program, const std::string& workDir);

// True for Wine's server or one of its system services, given its command line (see
// ProcessTable::CommandLine): processes other Windows programs share.
bool IsSharedProcess(const std::string& commandLine);

// Why Windows program `program` cannot run through Wine here, in words for the user: Wine is
// not installed, or the program is a 32-bit one and Wine has its 64-bit half only (found by
// the Windows libraries beside the loader; an installation laid out otherwise is trusted).
// Empty when nothing is missing.
std::string MissingWine(const std::string& program, const std::string& workDir);

// The command that runs Windows program `program` through Wine; fails with MissingWine's
// reason.
quintor::Result<PosixProcess::Command> CommandFor(const std::string& program,
                                                  const std::string& workDir);

}  // namespace WineLaunch

}  // namespace quintor::platform
