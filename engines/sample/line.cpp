// sample-line-engine: the sample engine speaking the line protocol. The same move choice as
// sample-engine (MoveChooser); only the way the position comes in and the move goes out differs.
#include "engines/line/LineLoop.h"
#include "engines/sample/MoveChooser.h"

int main() {
    using namespace line_loop;
    Engine engine;
    engine.about = R"(name="sample", version="1.0", author="Quintor", country="CZ")";
    engine.choose = [](const Cells& cells) {
        MoveChooser chooser;
        for (int i = 0; i < kSize * kSize; ++i) {
            if (cells[i] != kEmpty) {
                chooser.Set(i % kSize, i / kSize,
                            cells[i] == kOwn ? MoveChooser::kOwn : MoveChooser::kOpponent);
            }
        }
        const MoveChooser::Move m = chooser.Choose();
        return Move{m.x, m.y};
    };
    return Run(engine);
}
