// line/detach: a line engine that plays the first empty cell in reading order and, before every
// move, starts a child that leaves its process group and session (setsid), lets go of its
// standard streams and never ends, as an engine that starts a helper daemon each move does. The
// engine never reaps what it started. Linux only.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "engines/line/LineLoop.h"

namespace {

// A child in a session of its own that lives until it is killed.
void StartDaemon() {
    if (fork() != 0) {
        return;
    }
    setsid();
    const int none = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) {
        dup2(none, fd);
    }
    close(none);
    for (;;) {
        pause();
    }
}

}  // namespace

int main() {
    using namespace line_loop;
    Engine engine;
    engine.about = R"(name="test-detach", version="1", author="Quintor")";
    engine.choose = [](const Cells& cells) {
        for (int i = 0; i < kSize * kSize; ++i) {
            if (cells[i] == kEmpty) {
                return Move{i % kSize, i / kSize};
            }
        }
        return Move{};
    };
    engine.beforeMove = [](const Cells&, int) {
        StartDaemon();
        return std::string();
    };
    return Run(engine);
}
