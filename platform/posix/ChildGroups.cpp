#include "platform/ChildGroups.h"

#include <signal.h>

#include <array>
#include <atomic>

namespace {

// Zero marks a free slot. Lock-free atomics keep every operation async-signal-safe.
std::array<std::atomic<long>, ChildGroups::kCapacity> g_groups{};
static_assert(std::atomic<long>::is_always_lock_free);

}  // namespace

void KillAllChildren() {
    for (const std::atomic<long>& slot : g_groups) {
        if (const long id = slot.load(); id > 0) {
            kill(static_cast<pid_t>(-id), SIGKILL);
            kill(static_cast<pid_t>(id), SIGKILL);  // the leader, should it have left its group
        }
    }
}

namespace ChildGroups {

bool Add(long id) {
    for (std::atomic<long>& slot : g_groups) {
        long expected = 0;
        if (slot.compare_exchange_strong(expected, id)) {
            return true;
        }
    }
    return false;
}

void Remove(long id) {
    for (std::atomic<long>& slot : g_groups) {
        long expected = id;
        if (slot.compare_exchange_strong(expected, 0)) {
            return;
        }
    }
}

int Count() {
    int n = 0;
    for (const std::atomic<long>& slot : g_groups) {
        n += slot.load() != 0;
    }
    return n;
}

}  // namespace ChildGroups
