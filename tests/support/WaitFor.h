#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Waiting in tests: always for a condition, with a deadline, never for a fixed time. A busy
// machine makes a test slower, never wrong.

// How long a test waits for what must happen soon; reached only when something is broken.
inline constexpr std::chrono::milliseconds kTestPatience{30000};

// Checks `condition` until it holds, calling `between` (default: a sleep of 10 ms) after
// each miss; true as soon as it holds, false when `limit` passed first.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = kTestPatience,
                    const std::function<void()>& between = {}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (between) {
            between();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return true;
}
