// quintor-match: plays a match of five-in-a-row games between two engines without a window.

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "cli/MatchCommand.h"
#include "platform/ChildGroups.h"
#include "platform/StopSignals.h"
#include "platform/System.h"

namespace {

std::atomic<bool> g_stopRequested{false};
std::atomic<bool> g_runOver{false};

// How long a stop signal waits for the run to wind down before the engines are killed anyway: far
// more than the run needs (it polls the request every few milliseconds), so it only matters when
// the program is stuck, for instance writing to a full pipe.
constexpr auto kWindDownLimit = std::chrono::seconds(60);

// On the stop signals' own thread: asks the run to stop and waits until it has. The run marks the
// games in play as interrupted, only then kills their engines and removes their folders (so no
// game is scored from an engine killed by the stop), records the finished games and prints the
// summary. Then StopSignals ends the program by the signal.
void StopTheRun() {
    g_stopRequested.store(true);
    const auto deadline = std::chrono::steady_clock::now() + kWindDownLimit;
    while (!g_runOver.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    quintor::platform::StopAllChildren();
}

}  // namespace

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP alike (Ctrl-C and the console closing on Windows).
    quintor::platform::StopSignals::Install(StopTheRun);
    const std::vector<std::string> args = quintor::platform::System::Arguments(argc, argv);
    quintor::platform::System::UseUtf8Console();
    // The progress line is for a person watching a terminal, never for a log file.
    quintor::cli::MatchCommand command(std::cout, std::cerr,
                                       quintor::platform::System::StandardErrorIsTerminal());
    const int status = command.Run(args, [] { return g_stopRequested.load(); });
    std::cout.flush();
    g_runOver.store(true);
    if (g_stopRequested.load()) {
        // The stop signals' thread ends the program by the signal that stopped it.
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
    }
    return status;
}
