#include "tests/soak/harness/MixForecast.h"

#include "engines/mix/MixRules.h"

namespace {

constexpr int kExchangeFailed = 106;
constexpr int kBadAnswer = 107;
constexpr int kIllegalMove = 108;

// Ends the game with a failure of the side to move: the other side wins.
void Fail(ExpectedGame& game, char mover, const char* end, int message) {
    game.end = end;
    game.message = message;
    game.result = mover == 'x' ? "0-1" : "1-0";
}

// Places the mover's stone at `index`; true when it makes five.
bool Place(ExpectedGame& game, mix::Cells& cells, int index) {
    const char mover = mix::MoverOf(cells);
    cells[index] = mover;
    game.moves.emplace_back(index % mix::kSize, index / mix::kSize);
    if (mix::BestLineThrough(cells, index, mover) < 5) {
        return false;
    }
    game.end = "five";
    game.result = mover == 'x' ? "1-0" : "0-1";
    return true;
}

void Launch(ExpectedGame& game, const mix::Cells& cells, std::uint64_t seed, mix::Act act) {
    game.positions.push_back(mix::Hash(cells, seed));
    game.acts.emplace_back(mix::InfoOf(act).name);
}

}  // namespace

ExpectedGame ForecastMixGame(std::pair<int, int> first, std::pair<int, int> second,
                             std::uint64_t seed) {
    ExpectedGame game;
    mix::Cells cells;
    cells.fill('-');
    for (const auto& [x, y] : {first, second}) {
        Launch(game, cells, seed, mix::Act::Play);
        Place(game, cells, y * mix::kSize + x);
    }
    // Each side plays in an exchange directory of its own. What an act breaks there is found
    // before that side's next turn and made afresh: the first time a warning, the second time
    // the side's loss, before any launch.
    int spoilt[2] = {0, 0};        // the side's spoilings found so far: X, O
    bool leftSpoilt[2] = {false, false};
    for (;;) {
        const char mover = mix::MoverOf(cells);
        const int side = mover == 'x' ? 0 : 1;
        if (mix::StoneCount(cells) == mix::kCells) {
            game.end = "full_board";
            game.result = "1/2-1/2";
            return game;
        }
        if (leftSpoilt[side]) {
            leftSpoilt[side] = false;
            if (++spoilt[side] > 1) {
                Fail(game, mover, "exchange_failed", kExchangeFailed);
                return game;
            }
        }
        const mix::Act act = mix::PickAct(cells, seed);
        Launch(game, cells, seed, act);
        switch (mix::InfoOf(act).effect) {
            case mix::Effect::NoAnswer:
                Fail(game, mover, "bad_answer", kBadAnswer);
                return game;
            case mix::Effect::Hangs:
                Fail(game, mover, "timeout", 0);
                return game;
            case mix::Effect::IllegalAnswer:
                Fail(game, mover, "illegal_move", kIllegalMove);
                return game;
            case mix::Effect::BrokenMoveFile:
                Fail(game, mover, "exchange_failed", kExchangeFailed);
                return game;
            case mix::Effect::AnswersThenBreaks:
                leftSpoilt[side] = true;
                [[fallthrough]];
            case mix::Effect::Answers:
                if (Place(game, cells, mix::PlayMove(cells, seed))) {
                    return game;
                }
                break;
        }
    }
}
