#include "platform/Affinity.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include "platform/System.h"

namespace quintor::platform::Affinity {

#if defined(__linux__)

Result<std::vector<int>> UsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return System::LastError();
    }
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            cpus.push_back(cpu);
        }
    }
    return cpus;
}

Result<void> PinThisThread(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cpus) {
        CPU_SET(cpu, &set);
    }
    // Thread id 0: the calling thread alone, not the whole process.
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        return System::LastError();
    }
    return Success();
}

#else

Result<std::vector<int>> UsableCpus() {
    return Fail("this system offers no way to pin programs to CPUs");
}

Result<void> PinThisThread(const std::vector<int>&) {
    return Fail("this system offers no way to pin programs to CPUs");
}

#endif

}  // namespace quintor::platform::Affinity
