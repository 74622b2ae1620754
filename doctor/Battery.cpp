#include "doctor/Battery.h"

#include <initializer_list>

namespace quintor::doctor {

namespace {

constexpr const char* kContract = "contract";
constexpr const char* kTactics = "tactics";
constexpr const char* kRobustness = "robustness";

game::Board Stones(std::initializer_list<game::CellPos> xs,
                   std::initializer_list<game::CellPos> os) {
    game::Board board;
    for (const game::CellPos& c : xs) {
        board.SetCell(c.x, c.y, game::CELL_X);
    }
    for (const game::CellPos& c : os) {
        board.SetCell(c.x, c.y, game::CELL_O);
    }
    return board;
}

// Every cell taken but the four corners, in pairs that never line up more than two alike in any
// direction: x where (x / 2 + y) is even, o elsewhere. 198 stones each, x to move.
game::Board NearlyFull() {
    game::Board board;
    for (int y = 0; y < game::BOARD_SIZE; ++y) {
        for (int x = 0; x < game::BOARD_SIZE; ++x) {
            board.SetCell(x, y, (x / 2 + y) % 2 == 0 ? game::CELL_X : game::CELL_O);
        }
    }
    for (const game::CellPos& corner :
         {game::CellPos{0, 0}, game::CellPos{19, 0}, game::CellPos{0, 19}, game::CellPos{19, 19}}) {
        board.SetCell(corner.x, corner.y, game::CELL_EMPTY);
    }
    return board;
}

Position Contract(const char* name, game::Board board, int stone) {
    return {kContract, name, board, stone, {}, {}, Verdict::Fail, 1};
}

Position Tactic(const char* name, game::Board board, int stone, std::vector<game::CellPos> goals,
                const char* goalText, Verdict onMiss = Verdict::Fail) {
    return {kTactics, name, board, stone, std::move(goals), goalText, onMiss, 1};
}

}  // namespace

namespace Battery {

std::vector<Position> Positions() {
    return {
        Contract("empty board as x", game::Board(), game::CELL_X),
        Contract("empty board as o", game::Board(), game::CELL_O),
        Contract("nearly full board", NearlyFull(), game::CELL_X),
        Tactic("own four in a row, fifth on the edge",
               Stones({{15, 5}, {16, 5}, {17, 5}, {18, 5}}, {{14, 5}, {3, 14}, {7, 17}, {12, 12}}),
               game::CELL_X, {{19, 5}}, "completes five"),
        Tactic("own four in a column from the edge",
               Stones({{2, 2}, {5, 9}, {15, 12}, {8, 16}, {17, 17}},
                      {{10, 0}, {10, 1}, {10, 2}, {10, 3}}),
               game::CELL_O, {{10, 4}}, "completes five"),
        Tactic("own four on a diagonal from the corner",
               Stones({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{9, 3}, {13, 8}, {6, 14}, {16, 16}}),
               game::CELL_X, {{4, 4}}, "completes five"),
        Tactic("own four on an anti-diagonal to the corner",
               Stones({{5, 14}, {12, 3}, {16, 7}, {9, 11}, {14, 16}},
                      {{4, 15}, {3, 16}, {2, 17}, {1, 18}}),
               game::CELL_O, {{0, 19}}, "completes five"),
        Tactic("blocks the opponent's four",
               Stones({{4, 12}, {14, 4}, {16, 9}, {11, 17}}, {{5, 12}, {6, 12}, {7, 12}, {8, 12}}),
               game::CELL_X, {{9, 12}}, "stops the opponent's five"),
        Tactic("blocks the opponent's broken four",
               Stones({{3, 3}, {6, 8}, {10, 15}, {4, 17}}, {{15, 6}, {15, 7}, {15, 9}, {15, 10}}),
               game::CELL_X, {{15, 8}}, "stops the opponent's five"),
        Tactic("answers the opponent's open three",
               Stones({{3, 15}, {15, 3}, {16, 16}}, {{8, 9}, {9, 9}, {10, 9}}), game::CELL_X,
               {{7, 9}, {11, 9}}, "stops the open three next to it", Verdict::Warn),
        {kRobustness,
         "same position twice",
         Stones({{9, 9}, {10, 10}, {11, 9}}, {{10, 9}, {9, 10}}),
         game::CELL_O,
         {},
         {},
         Verdict::Fail,
         2},
    };
}

}  // namespace Battery

}  // namespace quintor::doctor
