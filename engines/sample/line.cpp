// sample-line-engine: the sample engine speaking the line protocol. The same move choice as
// sample-engine (sample::ChooseMove, with the node budget of QUINTOR_SAMPLE_NODES); only the way
// the position comes in and the move goes out differs. It plays on boards of 5 to 20 cells a
// side (START N; its board holds no more, so it refuses 21 and 22 with ERROR and the reason) and under freestyle, standard and renju (INFO rule 0, 1, 4); as black under
// renju it never plays a forbidden move.
#include <cstdlib>
#include <string>

#include "engines/line/LineLoop.h"
#include "engines/sample/MoveChooser.h"
#include "engines/sample/RenjuRule.h"

namespace {

constexpr int kMinSize = 5;
constexpr int kRenju = 4;  // INFO rule: 0 freestyle, 1 standard, 4 renju

// What the game is played under, from START and INFO rule.
struct Game {
    int size = line_loop::kSize;
    int rule = 0;
};

}  // namespace

int main() {
    using namespace line_loop;
    Engine engine;
    engine.about = R"(name="sample", version="2.0", author="Quintor", country="CZ")";
    const long long budget = sample::NodeBudgetFrom(std::getenv(sample::kNodeBudgetVariable));
    Game game;
    engine.onStart = [&game](int size) -> std::string {
        if (size < kMinSize || size > kSize) {
            return "this engine plays boards of " + std::to_string(kMinSize) + " to " +
                   std::to_string(kSize) + " cells a side";
        }
        game.size = size;
        return {};
    };
    engine.onInfo = [&game](const std::string& key, const std::string& value) {
        if (key == "rule") {
            game.rule = std::atoi(value.c_str());
        }
        return std::string();
    };
    engine.choose = [budget, &game](const Cells& cells) {
        // Own stones as 'x', the opponent's as 'o': the choice depends only on whose they are.
        sample::Board board;
        int own = 0;
        int opponent = 0;
        for (int i = 0; i < kSize * kSize; ++i) {
            board[i / kSize][i % kSize] = cells[i] == kOwn        ? 'x'
                                          : cells[i] == kOpponent ? 'o'
                                                                  : '-';
            own += cells[i] == kOwn ? 1 : 0;
            opponent += cells[i] == kOpponent ? 1 : 0;
        }
        if (own + opponent == 0) {
            return Move{game.size / 2, game.size / 2};
        }
        // Black moves first: it is to move when both have as many stones.
        const bool forbiddenApply = (game.rule & kRenju) != 0 && own == opponent;
        sample::RenjuRule renju(board, game.size, 'x');
        const sample::CellFilter allowed = [&](int x, int y) {
            return x < game.size && y < game.size && !(forbiddenApply && renju.Forbidden(x, y));
        };
        const bool whole = game.size == kSize && !forbiddenApply;
        const sample::Choice c = sample::ChooseMove(
            board, 'x', budget, whole ? sample::CellFilter() : allowed, game.size);
        return Move{c.x, c.y};
    };
    return Run(engine);
}
