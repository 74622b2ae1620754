// line-fill-engine: the fill engine (see main.cpp) speaking the line protocol: it fills the board
// without ever making five, on the same pattern, so two of them play a 400-move draw.
#include "engines/line/LineLoop.h"

namespace {

// Cell (x, y) belongs to the side moving first when (x + 2y) mod 4 is 0 or 1.
bool BelongsToFirst(int x, int y) {
    return (x + 2 * y) % 4 < 2;
}

}  // namespace

int main() {
    using namespace line_loop;
    Engine engine;
    engine.about = R"(name="line-fill", version="1.0", author="Quintor", country="CZ")";
    engine.choose = [](const Cells& cells) {
        // The side with as many stones as its opponent moves first.
        int own = 0, opponent = 0;
        for (const Cell c : cells) {
            own += c == kOwn;
            opponent += c == kOpponent;
        }
        const bool first = own == opponent;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (cells[y * kSize + x] == kEmpty && BelongsToFirst(x, y) == first) {
                    return Move{x, y};
                }
            }
        }
        return Move{};
    };
    return Run(engine);
}
