#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quintor::platform {

// Reading Linux's process table (/proc). Every call reads it afresh; a process that ends
// meanwhile simply drops out of the answer.
namespace ProcessTable {

// The ids of every child of this process (of all its threads: an orphan is handed to one of
// them), zombies included.
std::vector<pid_t> Children();

// The ids of every process on the system.
std::vector<pid_t> All();

// True if the environment process `pid` was started with holds the entry `entry` ("NAME=value")
// exactly. False when it cannot be read (another user's process, a zombie).
bool HasEnvironmentEntry(pid_t pid, const std::string& entry);

// The command line of process `pid`, its arguments separated by NUL bytes; empty when it cannot
// be read.
std::string CommandLine(pid_t pid);

// What the process table says of one process.
struct Entry {
    pid_t pid = 0;
    long group = 0;
    bool live = false;                 // neither a zombie nor dead
    unsigned long long startTime = 0;  // clock ticks after the boot
};

// Reads the entry of process `pid` into `entry`; false when it has ended.
bool Read(pid_t pid, Entry& entry);

// The value of variable `name` in the environment process `pid` was started with; empty when it
// has none or cannot be read.
std::string EnvironmentValue(pid_t pid, const std::string& name);

// How many processes other than `except` are alive (not zombies) in process group `group`.
int LiveMembersOf(long group, long except);

}  // namespace ProcessTable

}  // namespace quintor::platform
