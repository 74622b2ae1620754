#pragma once

#include <sys/types.h>

#include <optional>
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

// How many processes other than `except` are alive (not zombies) in process group `group`.
int LiveMembersOf(long group, long except);

// What the process table says of one process.
struct Entry {
    char state = 0;               // 'R', 'S', ...; 'Z' for a zombie
    pid_t parent = 0;             // its parent's id
    long group = 0;               // its process group
    unsigned long long start = 0;  // when it started, in clock ticks since boot: with its id,
                                   // it names the process for good
};

// The entry of process `pid`; nothing when it has ended and been reaped.
std::optional<Entry> EntryOf(pid_t pid);

// The ids of the children of process `pid` (of all its threads), zombies included.
std::vector<pid_t> ChildrenOf(pid_t pid);

// The value of variable `name` in the environment process `pid` was started with; nothing when
// it has none or the environment cannot be read.
std::optional<std::string> EnvironmentValue(pid_t pid, const std::string& name);

// True if process `pid` belongs to this program's user and lives in this program's process-id
// namespace, so that the ids it knows mean what they mean here.
bool IsOursToJudge(pid_t pid);

}  // namespace ProcessTable

}  // namespace quintor::platform
