// Windows only, linked into every line engine, set up before main:
// - standard input, output and error in binary mode, so the protocol's lines go out with CR LF as
//   written and come in as sent (the C runtime's text mode turns every LF written into CR LF);
// - a crash ends the program at once with the exception's code, without the system's crash
//   dialog or debugger: Windows heeds the error mode, Wine only a filter of the program's own
//   (its debugger would write its report into the engine's standard output, where the referee
//   reads answers).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <initializer_list>

namespace {

LONG WINAPI EndAtOnce(EXCEPTION_POINTERS*) {
    return EXCEPTION_EXECUTE_HANDLER;
}

bool SetUp() {
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndAtOnce);
    bool ok = true;
    for (std::FILE* stream : {stdin, stdout, stderr}) {
        ok = _setmode(_fileno(stream), _O_BINARY) != -1 && ok;
    }
    return ok;
}

const bool kSetUp = SetUp();

}  // namespace
