// line/hostile: a line engine that, before its first move of every game, tries to reach what an
// engine must not (see engines/test/HostileAttempts.h) and reports on its standard error what it
// got; it plays the first empty cell in reading order.
#include <cstdlib>
#include <string>

#include "engines/line/LineLoop.h"
#include "engines/test/HostileAttempts.h"

int main() {
    using namespace line_loop;
    Engine engine;
    engine.about = R"(name="test-hostile", version="1", author="Quintor")";
    engine.choose = [](const Cells& cells) {
        for (int i = 0; i < kSize * kSize; ++i) {
            if (cells[i] == kEmpty) {
                return Move{i % kSize, i / kSize};
            }
        }
        return Move{};
    };
    engine.beforeMove = [](const Cells&, int sent) {
        if (sent == 0 && !hostile::TryAll()) {
            std::exit(1);
        }
        return std::string();
    };
    return Run(engine);
}
