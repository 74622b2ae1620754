#pragma once

#include <string>
#include <vector>

// Looks at processes from the outside, through /proc, for the soak.
namespace ProcScan {

struct Process {
    long pid = 0;
    long ppid = 0;
    long pgid = 0;
    char state = '?';  // 'Z' for a zombie
    std::string exe;   // the executable's path; empty when it cannot be read (a zombie)
    std::string cwd;   // the current directory; " (deleted)" follows a removed one
};

// Every process there is now; one that ends while it is read is left out.
std::vector<Process> List();

// The state letter of process `pid` ('Z' for a zombie); '\0' when there is no such process.
char StateOf(long pid);

struct Descriptors {
    int steady = 0;       // every open descriptor except the transient ones
    int transient = 0;    // process descriptors (pidfds), files inside `transientDir`, and those
                          // closed while they were counted
    std::string listing;  // "fd -> target" of the steady ones, for a report
};

// The open descriptors of process `pid`.
Descriptors CountDescriptors(long pid, const std::string& transientDir);

struct Memory {
    long rssKb = 0;  // resident now (VmRSS)
    long hwmKb = 0;  // the most ever resident (VmHWM)
};

Memory ReadMemory(long pid);

}  // namespace ProcScan
