#pragma once

#include <functional>

namespace quintor::platform {

// The signals that ask a program to stop: SIGINT (Ctrl-C), SIGTERM (kill) and SIGHUP (its
// terminal went away). Engines run in process groups of their own, so these signals never reach
// them: a program that runs engines must kill them itself before it ends.
namespace StopSignals {

// Takes the stop signals away from every thread of the program and gives them to a thread of
// their own, which waits for the first of them, runs `cleanUp` there and then ends the program
// by that signal (the status a parent sees is "killed by SIGTERM", 128 + 15 in a shell). The
// other threads go on: `cleanUp` may wait for them, but not forever. A stop signal that was ignored
// when the program started (as nohup does with SIGHUP) stays ignored.
// @pre called once, before the program starts any other thread (threads inherit the blocking)
void Install(std::function<void()> cleanUp);

}  // namespace StopSignals

}  // namespace quintor::platform
