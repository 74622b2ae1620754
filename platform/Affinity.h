#pragma once

#include <vector>

#include "base/Result.h"

namespace quintor::platform {

// Which CPUs programs run on. A started program is pinned to CPUs of its own by
// ChildProcess::Streams::cpus.
namespace Affinity {

// The numbers of the CPUs this process may run on, in increasing order (on Windows those of its
// processor group, at most 64).
Result<std::vector<int>> UsableCpus();

}  // namespace Affinity

}  // namespace quintor::platform
