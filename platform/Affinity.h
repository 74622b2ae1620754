#pragma once

#include <vector>

#include "base/Result.h"

namespace quintor::platform {

// Which CPUs programs run on.
namespace Affinity {

// The numbers of the CPUs this process may run on, in increasing order.
Result<std::vector<int>> UsableCpus();

// Makes the calling thread run on `cpus` only. The programs it starts from then on, and
// everything they start, inherit the set (Linux: a thread's affinity mask passes to the
// processes it forks). Fails where the system does not pass it on (Windows, where a started
// program takes its own process's mask, not its starter thread's), with the reason.
// @pre cpus is not empty and holds numbers UsableCpus gave
Result<void> PinThisThread(const std::vector<int>& cpus);

}  // namespace Affinity

}  // namespace quintor::platform
