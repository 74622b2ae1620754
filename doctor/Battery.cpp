#include "doctor/Battery.h"

#include <initializer_list>

namespace quintor::doctor {

namespace {

constexpr const char* kContract = "contract";
constexpr const char* kTactics = "tactics";
constexpr const char* kRobustness = "robustness";

// Where the battery's positions, drawn for 20 x 20, land on the board of the examination: a cell
// from column or row kFarSide on keeps its distance to the far edge, the others stay. No line of
// the battery crosses kFarSide, so every shape keeps its form against its edge. A stone that
// lands on a taken cell moves on to the next free one in reading order.
class Layout {
  public:
    explicit Layout(int size) : m_size(size) {}

    int Size() const { return m_size; }
    game::CellPos At(game::CellPos c) const { return {Fit(c.x), Fit(c.y)}; }

  private:
    static constexpr int kFarSide = 12;
    int Fit(int v) const { return v >= kFarSide ? v + m_size - game::BOARD_SIZE : v; }

    int m_size;
};

void Put(game::Board& board, game::CellPos cell, int stone) {
    int index = cell.y * board.Size() + cell.x;
    while (board.Cell(index % board.Size(), index / board.Size()) != game::CELL_EMPTY) {
        index = (index + 1) % (board.Size() * board.Size());
    }
    board.SetCell(index % board.Size(), index / board.Size(), stone);
}

game::Board Stones(const Layout& layout, std::initializer_list<game::CellPos> xs,
                   std::initializer_list<game::CellPos> os) {
    game::Board board(layout.Size());
    // O's first: where a shape of x meets o's on a small board, the shape is o's.
    for (const game::CellPos& c : os) {
        Put(board, layout.At(c), game::CELL_O);
    }
    for (const game::CellPos& c : xs) {
        Put(board, layout.At(c), game::CELL_X);
    }
    return board;
}

std::vector<game::CellPos> Cells(const Layout& layout, std::initializer_list<game::CellPos> cells) {
    std::vector<game::CellPos> out;
    for (const game::CellPos& c : cells) {
        out.push_back(layout.At(c));
    }
    return out;
}

// Every cell taken but the four corners, in pairs that never line up more than two alike in any
// direction: x where (x / 2 + y) is even, o elsewhere. On 20 x 20 198 stones each, x to move; on
// an odd size the last row gives up stones of the side that has more until both have as many.
game::Board NearlyFull(int size) {
    game::Board board(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            board.SetCell(x, y, (x / 2 + y) % 2 == 0 ? game::CELL_X : game::CELL_O);
        }
    }
    const int last = size - 1;
    for (const game::CellPos& corner : {game::CellPos{0, 0}, game::CellPos{last, 0},
                                        game::CellPos{0, last}, game::CellPos{last, last}}) {
        board.SetCell(corner.x, corner.y, game::CELL_EMPTY);
    }
    int more = 0;  // x's stones less o's
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            more += board.Cell(x, y) == game::CELL_X   ? 1
                    : board.Cell(x, y) == game::CELL_O ? -1
                                                       : 0;
        }
    }
    // From the last row up: on a small board the last row may not hold enough of one side.
    for (int y = last; y >= 0 && more != 0; --y) {
        for (int x = 1; x < last && more != 0; ++x) {
            const int cell = board.Cell(x, y);
            if ((more > 0 && cell == game::CELL_X) || (more < 0 && cell == game::CELL_O)) {
                board.SetCell(x, y, game::CELL_EMPTY);
                more += more > 0 ? -1 : 1;
            }
        }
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

std::vector<Position> Positions(const game::Rules& rules) {
    std::vector<Position> positions = {
        Contract("empty board as x", game::Board(rules.size), game::CELL_X),
        Contract("empty board as o", game::Board(rules.size), game::CELL_O),
        Contract("nearly full board", NearlyFull(rules.size), game::CELL_X),
    };
    if (rules.size < kTacticsMinSize) {
        return positions;
    }
    const Layout l(rules.size);
    positions.insert(positions.end(), {
        Tactic(
            "own four in a row, fifth on the edge",
            Stones(l, {{15, 5}, {16, 5}, {17, 5}, {18, 5}}, {{14, 5}, {3, 14}, {7, 17}, {12, 12}}),
            game::CELL_X, Cells(l, {{19, 5}}), "completes five"),
        Tactic("own four in a column from the edge",
               Stones(l, {{2, 2}, {5, 9}, {15, 12}, {8, 16}, {17, 17}},
                      {{10, 0}, {10, 1}, {10, 2}, {10, 3}}),
               game::CELL_O, Cells(l, {{10, 4}}), "completes five"),
        Tactic("own four on a diagonal from the corner",
               Stones(l, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{9, 3}, {13, 8}, {6, 14}, {16, 16}}),
               game::CELL_X, Cells(l, {{4, 4}}), "completes five"),
        Tactic("own four on an anti-diagonal to the corner",
               Stones(l, {{5, 14}, {12, 3}, {16, 7}, {9, 11}, {14, 16}},
                      {{4, 15}, {3, 16}, {2, 17}, {1, 18}}),
               game::CELL_O, Cells(l, {{0, 19}}), "completes five"),
        Tactic(
            "blocks the opponent's four",
            Stones(l, {{4, 12}, {14, 4}, {16, 9}, {11, 17}}, {{5, 12}, {6, 12}, {7, 12}, {8, 12}}),
            game::CELL_X, Cells(l, {{9, 12}}), "stops the opponent's five"),
        Tactic(
            "blocks the opponent's broken four",
            Stones(l, {{3, 3}, {6, 8}, {10, 15}, {4, 17}}, {{15, 6}, {15, 7}, {15, 9}, {15, 10}}),
            game::CELL_X, Cells(l, {{15, 8}}), "stops the opponent's five"),
        Tactic("answers the opponent's open three",
               Stones(l, {{3, 15}, {15, 3}, {16, 16}}, {{8, 9}, {9, 9}, {10, 9}}), game::CELL_X,
               Cells(l, {{7, 9}, {11, 9}}), "stops the open three next to it", Verdict::Warn),
        {kRobustness,
         "same position twice",
         Stones(l, {{9, 9}, {10, 10}, {11, 9}}, {{10, 9}, {9, 10}}),
         game::CELL_O,
         {},
         {},
         Verdict::Fail,
         2},
    });
    if (rules.rule == game::Rule::Renju) {
        // Moves a freestyle engine would like, each one a loss for black here.
        Position overline = Tactic("as black, no overline where five would be",
                                   Stones(l, {{3, 5}, {4, 5}, {5, 5}, {7, 5}, {8, 5}},
                                          {{10, 12}, {12, 10}, {3, 12}, {13, 2}, {1, 9}}),
                                   game::CELL_X, {}, "");
        overline.traps = {{{6, 5}, "six in a row, forbidden to black under renju (overline)"}};
        Position doubleFour = Tactic(
            "as black, no double four in one line",
            Stones(l, {{2, 9}, {4, 9}, {6, 9}, {8, 9}}, {{10, 14}, {13, 2}, {2, 13}, {13, 11}}),
            game::CELL_X, {}, "");
        doubleFour.traps = {{{5, 9}, "x.xxx.x, forbidden to black under renju (double four)"}};
        positions.insert(positions.begin() + 10, {std::move(overline), std::move(doubleFour)});
    }
    return positions;
}

}  // namespace Battery

}  // namespace quintor::doctor
