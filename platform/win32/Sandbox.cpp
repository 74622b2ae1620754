#include "platform/Sandbox.h"

#include <atomic>

namespace quintor::platform {

// On Windows the sandbox is what the start does with it (see win32/ChildProcess.cpp): the job
// limits the active processes and the program runs at low integrity. Both are the system's own,
// so it is always there.

namespace {

std::atomic<bool> g_on{false};

}  // namespace

namespace Sandbox {

quintor::Result<void> Enable() {
    g_on = true;
    return quintor::Success();
}

void Disable() {
    g_on = false;
}

bool On() {
    return g_on;
}

std::string ProcessLimitGap() {
    return {};
}

}  // namespace Sandbox

}  // namespace quintor::platform
