/*
 * Lists the CPUs this process may run on, in ascending order, from the bits of its affinity mask.
 */
#include "platform/Affinity.h"

#include <windows.h>

#include "platform/System.h"

namespace quintor::platform::Affinity {

Result<std::vector<int>> UsableCpus() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        return System::LastError();
    }
    std::vector<int> cpus;
    for (int cpu = 0; cpu < static_cast<int>(sizeof process * 8); ++cpu) {
        // Bit n stands for CPU n: mask 0b1101 gives 0, 2, 3.
        if ((process >> cpu) & 1) {
            cpus.push_back(cpu);
        }
    }
    return cpus;
}

}  // namespace quintor::platform::Affinity
