// sample-line-engine: the sample engine speaking the line protocol. The same move choice as
// sample-engine (sample::ChooseMove, with the node budget of QUINTOR_SAMPLE_NODES); only the way
// the position comes in and the move goes out differs.
#include <cstdlib>

#include "engines/line/LineLoop.h"
#include "engines/sample/MoveChooser.h"

int main() {
    using namespace line_loop;
    Engine engine;
    engine.about = R"(name="sample", version="2.0", author="Quintor", country="CZ")";
    const long long budget = sample::NodeBudgetFrom(std::getenv(sample::kNodeBudgetVariable));
    engine.choose = [budget](const Cells& cells) {
        // Own stones as 'x', the opponent's as 'o': the choice depends only on whose they are.
        sample::Board board;
        for (int i = 0; i < kSize * kSize; ++i) {
            board[i / kSize][i % kSize] =
                cells[i] == kOwn ? 'x' : cells[i] == kOpponent ? 'o' : '-';
        }
        const sample::Choice c = sample::ChooseMove(board, 'x', budget);
        return Move{c.x, c.y};
    };
    return Run(engine);
}
