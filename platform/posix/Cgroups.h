#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quintor::platform {

// The cgroups a start is put into: a pids cgroup for the sandbox's process limit, a memory cgroup
// for a memory limit (and for the peak of a sandboxed program). Each is made for one start, under
// the cgroup we run in, and removed once the program and everything of it is reaped. The start
// joins them before the program runs (JoinFirst), so nothing it starts is outside them.
namespace Cgroups {

// A pids cgroup holding at most `most` processes; empty when none can be made here (errno says
// why).
std::string MakePids(int most);

// A memory cgroup: its folder, and which hierarchy it is of.
struct Memory {
    std::string dir;  // empty: none
    bool v2 = false;  // the unified hierarchy (memory.max, memory.peak, memory.events); else v1
};

// A memory cgroup that may hold at most `limitBytes` (0: no limit, only measured), swap
// included; none when it cannot be made here.
Memory MakeMemory(std::uint64_t limitBytes);

// Why no memory cgroup can be made here, in words; empty when one can. Probed once; the
// environment's QUINTOR_MEMORY_WATCH=1 makes it refuse (for tests of the watch).
const std::string& MemoryGap();

// What a memory cgroup says of the memory of its processes.
struct MemoryReading {
    std::uint64_t peakBytes = 0;  // 0: not known (a v2 kernel without memory.peak)
    bool oomKilled = false;       // the kernel killed one of them for going over the limit
};
MemoryReading Read(const Memory& cgroup);
// MemoryReading::oomKilled alone, with one small read.
bool OomKilled(const Memory& cgroup);

// Makes the start of `executable` with `arguments` (its own name first) join `cgroups` before it
// runs the program: a shell that writes itself into each cgroup.procs and then executes the
// program by its path. Nothing without cgroups.
void JoinFirst(std::string& executable, std::vector<std::string>& arguments,
               const std::vector<std::string>& cgroups);

// Removes the cgroups of `dirs` (their processes all ended).
void Remove(const std::vector<std::string>& dirs);

}  // namespace Cgroups

}  // namespace quintor::platform
