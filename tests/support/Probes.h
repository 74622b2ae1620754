#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// Small looks at the outside world for tests. The same names on Linux and Windows; the process
// probes are written once per OS (tests/support/posix/Probes.cpp, tests/support/win32/Probes.cpp).

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Through the stream, which turns a failed read into its state: a file of /proc whose process
    // is ending fails with ESRCH, which the buffer itself throws.
    std::ostringstream bytes;
    if (in) {
        bytes << in.rdbuf();
    }
    return bytes.str();
}

// The process ids a test engine wrote into "pids.txt" in `dir` (which ends with a separator):
// the hang engines write their own, then their child's.
inline std::vector<long> HangPids(const std::string& dir) {
    std::istringstream in(ReadBytes(dir + "pids.txt"));
    std::vector<long> pids;
    for (long p; in >> p;) {
        pids.push_back(p);
    }
    return pids;
}

// True if no process `pid` exists any more: on Linux not even as a zombie, on Windows none that
// runs.
bool ProcessGone(long pid);

// True if this process has no child at all: on Linux none running nor a zombie, on Windows none
// that runs.
bool NoChildren();

// True if process `pid` has ended: gone, or (on Linux) a zombie that nobody has reaped yet (an
// orphan whose adoptive parent does not reap).
bool ProcessEnded(long pid);

// The status code (ChildProcess::ExitStatus::code, of kind Signaled) of a program that died of a
// memory fault: SIGSEGV on Linux, STATUS_ACCESS_VIOLATION on Windows.
int MemoryFaultStatus();
