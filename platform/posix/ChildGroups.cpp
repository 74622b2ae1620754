#include "platform/ChildGroups.h"

#include <signal.h>
#include <time.h>

#include <array>
#include <atomic>

namespace {

// Zero marks a free slot. Lock-free atomics keep every operation async-signal-safe.
std::array<std::atomic<long>, ChildGroups::kCapacity> g_groups{};
static_assert(std::atomic<long>::is_always_lock_free);
std::atomic<bool> g_stopping{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<int> g_starting{0};  // starts between BeginStart and EndStart
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kStartWaitSteps = 1000;
constexpr long kStartWaitStepNs = 1000000;  // 1 ms

}  // namespace

void KillAllChildren() {
    for (const std::atomic<long>& slot : g_groups) {
        if (const long id = slot.load(); id > 0) {
            kill(static_cast<pid_t>(-id), SIGKILL);
            kill(static_cast<pid_t>(id), SIGKILL);  // the leader, should it have left its group
        }
    }
}

void StopAllChildren() {
    // Raised before the list is read: a child listed after that read sees the flag in Add (both
    // are sequentially consistent), so either this call kills it or its starter does; and a
    // start that begins after the wait below has seen no start in progress sees it in BeginStart.
    g_stopping.store(true);
    KillAllChildren();
    const timespec step{0, kStartWaitStepNs};
    for (int i = 0; i < kStartWaitSteps && g_starting.load() != 0; ++i) {
        nanosleep(&step, nullptr);
    }
}

namespace ChildGroups {

bool BeginStart() {
    g_starting.fetch_add(1);
    if (g_stopping.load()) {
        g_starting.fetch_sub(1);
        return false;
    }
    return true;
}

void EndStart() {
    g_starting.fetch_sub(1);
}

bool Add(long id) {
    for (std::atomic<long>& slot : g_groups) {
        long expected = 0;
        if (slot.compare_exchange_strong(expected, id)) {
            return !g_stopping.load();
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

bool Stopping() {
    return g_stopping.load();
}

int Count() {
    int n = 0;
    for (const std::atomic<long>& slot : g_groups) {
        n += slot.load() != 0;
    }
    return n;
}

}  // namespace ChildGroups
