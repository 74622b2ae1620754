#include "platform/StopSignals.h"

#include <windows.h>

#include <atomic>
#include <utility>

namespace quintor::platform {

// On Windows the stop requests are the console's control events (Ctrl-C, Ctrl-Break, the console
// closing, logoff and shutdown), which the system delivers on a thread of their own. Engines run
// without a console of ours and in job objects, so the events never reach them.

namespace {

constexpr UINT kControlCExit = 0xC000013Au;  // STATUS_CONTROL_C_EXIT, as Windows' own handler

std::function<void()>* g_cleanUp = nullptr;
std::atomic<bool> g_stopping{false};

BOOL WINAPI OnControl(DWORD) {
    if (!g_stopping.exchange(true) && g_cleanUp != nullptr) {
        (*g_cleanUp)();
    }
    ExitProcess(kControlCExit);
}

}  // namespace

namespace StopSignals {

void Install(std::function<void()> cleanUp) {
    g_cleanUp = new std::function<void()>(std::move(cleanUp));  // lives until the program ends
    SetConsoleCtrlHandler(OnControl, TRUE);
}

}  // namespace StopSignals

}  // namespace quintor::platform
