#include <cstdio>
#include <cstdlib>

#include "app/ManagerApp.h"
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

}  // namespace

int main(int argc, char** argv) {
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
