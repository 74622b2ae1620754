// test-setsid: a line engine that plays well but, at START, starts a helper that leaves its
// process group and session (setsid) and sleeps for five minutes ("sleep 300"), as an engine
// that starts a server of its own does. Linux only.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "engines/line/LineLoop.h"

int main() {
    using namespace line_loop;
    Engine engine;
    engine.about = R"(name="test-setsid", version="1", author="Quintor")";
    engine.choose = [](const Cells& cells) {
        for (int i = 0; i < kSize * kSize; ++i) {
            if (cells[i] == kEmpty) {
                return Move{i % kSize, i / kSize};
            }
        }
        return Move{};
    };
    engine.onStart = [](int) {
        // The helper has left the group and runs "sleep" once the pipe closes at its exec.
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) {
            return std::string();
        }
        if (fork() == 0) {
            setsid();
            execlp("sleep", "sleep", "300", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        char byte = 0;
        while (read(ready[0], &byte, 1) > 0) {
        }
        close(ready[0]);
        return std::string();
    };
    return Run(engine);
}
