/*
 * Turns the calling thread's affinity mask into a list of CPU numbers in ascending order.
 */
#include "platform/Affinity.h"

#include <sched.h>

#include "platform/System.h"

namespace quintor::platform::Affinity {

Result<std::vector<int>> UsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Id 0 means the calling thread; a kernel mask wider than cpu_set_t fails with EINVAL.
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

}  // namespace quintor::platform::Affinity
