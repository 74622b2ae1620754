#include "tests/support/Probes.h"

#include <windows.h>

#include <tlhelp32.h>

namespace {

// True if process `pid` runs; `pid` counts as not running when it cannot be looked at.
bool Runs(DWORD pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return false;
    }
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

}  // namespace

bool ProcessGone(long pid) {
    return !Runs(static_cast<DWORD>(pid));
}

namespace {

// True if no process started by this one runs now.
bool NoChildNow() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD self = GetCurrentProcessId();
    bool none = true;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && none;
         more = Process32NextW(snapshot, &entry)) {
        none = entry.th32ParentProcessID != self || !Runs(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return none;
}

}  // namespace

// A child killed a moment ago may still be listed while Wine takes it down (its console host
// with it): it is given a few seconds, far more than a busy machine needs, to go.
bool NoChildren() {
    const ULONGLONG end = GetTickCount64() + 10000;
    while (!NoChildNow()) {
        if (GetTickCount64() >= end) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

bool ProcessEnded(long pid) {
    return ProcessGone(pid);
}

int MemoryFaultStatus() {
    return static_cast<int>(EXCEPTION_ACCESS_VIOLATION);
}
