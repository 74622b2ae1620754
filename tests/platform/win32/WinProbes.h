#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// Small looks at the outside world for the Windows tests.

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// True if no process `pid` runs any more.
inline bool ProcessGone(long pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return true;
    }
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// The process ids a hang engine wrote into "pids.txt" in `dir`.
inline std::vector<long> HangPids(const std::string& dir) {
    std::istringstream in(ReadBytes(dir + "pids.txt"));
    std::vector<long> pids;
    for (long p; in >> p;) {
        pids.push_back(p);
    }
    return pids;
}
