#include "platform/ChildGroups.h"

#include <signal.h>

namespace quintor::platform {

void KillAllChildren() {
    for (int slot = 0; slot < ChildGroups::kCapacity; ++slot) {
        if (const long id = ChildGroups::At(slot); id > 0) {
            kill(static_cast<pid_t>(-id), SIGKILL);
            kill(static_cast<pid_t>(id), SIGKILL);  // the leader, should it have left its group
        }
    }
}

}  // namespace quintor::platform
