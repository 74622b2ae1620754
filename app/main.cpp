#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/ManagerApp.h"
#include "cmdline/ToolText.h"
#include "engine/ExchangeDir.h"
#include "platform/ChildGroups.h"
#include "platform/StopSignals.h"
#include "platform/System.h"

namespace {

// A window needs a display; without one Qt would abort with a long platform-plugin message.
bool HasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = std::getenv(var); value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

constexpr const char* kHelp =
    "Usage: quintor [--help | --version]\n"
    "Opens the Quintor window: five-in-a-row on a 20 x 20 board between people and engines\n"
    "(outside programs). It needs a display; without one, start it as: xvfb-run -a quintor\n"
    "Matches without a window: quintor-match. An engine examined: quintor-doctor.\n"
    "\n"
    "  -h, --help     this help\n"
    "  -V, --version  the version and the licence\n";

// The exit status after answering --help or --version (read before anything else: they need no
// display and open no window); nothing for any other command line, which goes to the window.
std::optional<int> AnswerInformation(int argc, char** argv) {
    if (argc != 2) {
        return std::nullopt;
    }
    const char* arg = argv[1];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
        std::fputs(kHelp, stdout);
    } else if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
        std::fputs(quintor::cmdline::ToolText::VersionLine("quintor").c_str(), stdout);
    } else {
        return std::nullopt;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = AnswerInformation(argc, argv)) {
        return *answered;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "%s: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY "
                     "is set).\nStart it from a desktop session, or under a virtual X server:\n"
                     "    xvfb-run -a %s\n",
                     argv[0], argv[0]);
        return 2;
    }
    // Stopped by a signal, the window asks nothing: the running engine and this window's exchange
    // directory go, then the program ends by the signal.
    quintor::platform::StopSignals::Install([] {
        quintor::platform::StopAllChildren();
        quintor::engine::ExchangeDir::RemoveProcessDir(
            quintor::engine::ExchangeDir::ProcessDirPath(quintor::engine::ExchangeDir::UserDirPath(
                quintor::platform::System::ApplicationName())));
    });
    quintor::app::CManagerApp app(argc, argv);
    return app.Run();
}
