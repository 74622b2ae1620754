#pragma once

namespace quintor::ui {

// The time per move the windows give line engines, in whole seconds: chosen in the box that the
// menu item kMoveTimeItem opens (the dialog kIdMoveTimeBox), remembered in the settings beside
// the names. File engines keep their fixed wait.
inline constexpr int kMoveSecondsMin = 1;
inline constexpr int kMoveSecondsMax = 30;
inline constexpr int kMoveSecondsDefault = 5;

// The item of the menu that holds "O Programu..." (UTF-8).
inline constexpr const char* kMoveTimeItem = "Čas na &tah...";

// The check item beside it: engines run contained (see platform/Sandbox.h), remembered in the
// settings as well; off at first. When the sandbox cannot work here a new game is refused with
// kSandboxRefused and the reason.
inline constexpr const char* kSandboxItem = "Spouštět AI v &izolaci";
inline constexpr const char* kSandboxRefused = "AI nelze spustit v izolaci: ";

// A stored or typed number of seconds as the window takes it: itself within the range, else the
// default (a damaged setting does not leave the engines without time).
constexpr int ValidMoveSeconds(long long seconds) {
    return seconds >= kMoveSecondsMin && seconds <= kMoveSecondsMax ? static_cast<int>(seconds)
                                                                    : kMoveSecondsDefault;
}

}  // namespace quintor::ui
