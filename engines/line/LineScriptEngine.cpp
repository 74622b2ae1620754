// The line-protocol script engines: one program, built once per script with LINE_SCRIPT naming
// it. Each side plays the first empty cell of its own list (X's when it has as many stones as its
// opponent, O's otherwise), then the first empty cell in reading order. On a 15 x 15 board each
// script makes one shape that the rules judge differently:
//   double-three   X makes two open threes at once at (7,7), then five in row 7
//   double-four    X makes x.xxx.x in row 7 (two fours in one line), then five
//   overline       X makes six in row 7, then five in column 10
//   white-overline O makes six in row 7, then five in column 12; X plays apart
// Under freestyle the shape or the five after it wins, under standard an overline wins nothing
// and the game goes on to the exact five, under renju black's shape loses at once (a forbidden
// move) while white's overline wins.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/line/LineLoop.h"

namespace {

constexpr std::string_view kScript = LINE_SCRIPT;

using MoveList = std::vector<line_loop::Move>;

MoveList Row(int y, std::initializer_list<int> xs) {
    MoveList cells;
    for (const int x : xs) {
        cells.push_back({x, y});
    }
    return cells;
}

MoveList Column(int x, std::initializer_list<int> ys) {
    MoveList cells;
    for (const int y : ys) {
        cells.push_back({x, y});
    }
    return cells;
}

MoveList Join(MoveList a, const MoveList& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Stones apart from one another: no line of them ever counts.
MoveList Apart() {
    return Join(Row(12, {0, 2, 4, 6, 8, 10, 12, 14}), Row(14, {0, 2, 4, 6, 8, 10, 12, 14}));
}

// The lists of X and O.
std::pair<MoveList, MoveList> Script() {
    if (kScript == "double-three") {
        return {Join(MoveList{{5, 7}, {6, 7}, {7, 5}, {7, 6}, {7, 7}}, Row(7, {8, 9})), Apart()};
    }
    if (kScript == "double-four") {
        return {Row(7, {3, 5, 7, 9, 6, 4}), Apart()};
    }
    if (kScript == "overline") {
        return {Join(Row(7, {2, 3, 4, 6, 7, 5}), Column(10, {0, 1, 2, 3, 4})), Apart()};
    }
    return {Apart(), Join(Row(7, {2, 3, 4, 6, 7, 5}), Column(12, {0, 1, 2, 3, 4}))};
}

}  // namespace

int main() {
    using namespace line_loop;
    static const std::pair<MoveList, MoveList> script = Script();
    Engine engine;
    engine.about =
        R"(name="script-)" + std::string(kScript) + R"(", version="1", author="Quintor")";
    engine.choose = [](const Cells& cells) {
        int own = 0;
        int opponent = 0;
        for (const Cell c : cells) {
            own += c == kOwn ? 1 : 0;
            opponent += c == kOpponent ? 1 : 0;
        }
        for (const Move& m : own == opponent ? script.first : script.second) {
            if (cells[m.y * kSize + m.x] == kEmpty) {
                return m;
            }
        }
        for (int i = 0; i < kSize * kSize; ++i) {
            if (cells[i] == kEmpty) {
                return Move{i % kSize, i / kSize};
            }
        }
        return Move{};
    };
    return Run(engine);
}
