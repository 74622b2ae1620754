#include "platform/ChildGroups.h"

#include <windows.h>

#include <cstdint>

namespace quintor::platform {

// On Windows a group is the job object that holds an engine and everything it starts, listed by
// its handle value (handle values fit in 32 bits, even in 64-bit processes). A job kills its
// processes when its last handle closes, so even a program that is killed outright leaves no
// engine behind.

namespace {
constexpr UINT kKilledExitCode = 1;
}

void KillAllChildren() {
    for (int slot = 0; slot < ChildGroups::kCapacity; ++slot) {
        if (const long id = ChildGroups::At(slot); id != 0) {
            TerminateJobObject(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(id)),
                               kKilledExitCode);
        }
    }
}

}  // namespace quintor::platform
