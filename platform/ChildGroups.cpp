#include "platform/ChildGroups.h"

#include <array>
#include <atomic>

#include "platform/System.h"

namespace quintor::platform {

// The list of children, shared by both sides; killing them is the OS's business (KillAllChildren
// in posix/ChildGroups.cpp and win32/ChildGroups.cpp).

namespace {

// Zero marks a free slot. Lock-free atomics keep every operation async-signal-safe.
std::array<std::atomic<long>, ChildGroups::kCapacity> g_groups{};
static_assert(std::atomic<long>::is_always_lock_free);
std::atomic<bool> g_stopping{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<int> g_starting{0};  // starts between BeginStart and EndStart
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kStartWaitSteps = 1000;
constexpr int kStartWaitStepMs = 1;

}  // namespace

void StopAllChildren() {
    // Raised before the list is read: a child listed after that read sees the flag in Add (both
    // are sequentially consistent), so either this call kills it or its starter does; and a
    // start that begins after the wait below has seen no start in progress sees it in BeginStart.
    g_stopping.store(true);
    KillAllChildren();
    // System::Sleep is async-signal-safe (clock_nanosleep on POSIX).
    for (int i = 0; i < kStartWaitSteps && g_starting.load() != 0; ++i) {
        System::Sleep(kStartWaitStepMs);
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

long At(int slot) {
    return slot >= 0 && slot < kCapacity ? g_groups[static_cast<size_t>(slot)].load() : 0;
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

}  // namespace quintor::platform
