// quintor-match: plays a match of five-in-a-row games between two engines without a window.

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/MatchCommand.h"
#include "platform/System.h"

namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

// Only remembers the signal. The match polls it, marks the running games as interrupted and only
// then kills their engines, so a game is never scored from an engine killed by the stop.
extern "C" void OnStopSignal(int signal) {
    g_signal.store(signal);
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    const std::vector<std::string> args = System::Arguments(argc, argv);
    System::UseUtf8Console();
    // The progress line is for a person watching a terminal, never for a log file.
    MatchCommand command(std::cout, std::cerr, System::StandardErrorIsTerminal());
    return command.Run(args, [] { return g_signal.load(); });
}
