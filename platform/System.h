#pragma once

#include <string>
#include <vector>

#include "base/Result.h"

namespace quintor::platform {

// Facts about the running program and the simplest OS services.
namespace System {

// The executable's file name without its directory and without its extension (the part from the
// last dot on, unless the name starts with that dot). Never empty: "quintor" when nothing is
// known.
std::string ApplicationName();

// The numeric id of the user the program runs as (the owner of the files it creates).
long UserId();

// The id of this process.
long ProcessId();

// True while process `pid` exists (running, or ended and not yet reaped), whoever owns it.
bool ProcessExists(long pid);

// Blocks the calling thread for `ms` milliseconds (none when ms <= 0), even across signals.
void Sleep(int ms);

// A monotonic clock in milliseconds, for measuring durations only.
long long MonotonicMs();

// True when the program's standard error goes to a terminal.
bool StandardErrorIsTerminal();

// The system's description of the OS error code `code` ("Permission denied").
std::string ErrorText(int code);

// The Error of the system call that failed last on this thread (errno on POSIX, GetLastError on
// Windows), in the system's words.
quintor::Error LastError();

// The name of signal number `signal` ("SIGSEGV"); "signal N" for a number without one.
std::string SignalName(int signal);

// The command-line arguments after the program's own name, as UTF-8 text. POSIX: `argv` as it
// is. Windows: read again from the wide command line, because `argv` holds them in the ANSI code
// page, which cannot spell every file name.
std::vector<std::string> Arguments(int argc, char** argv);

// Makes a console show the UTF-8 text the program writes. Windows: a console's output code page
// becomes UTF-8, and the one it had comes back when the program exits normally. POSIX: nothing
// to do.
void UseUtf8Console();

}  // namespace System

}  // namespace quintor::platform
