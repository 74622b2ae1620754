#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/Forbidden.h"
#include "game/GameFlow.h"
#include "game/Rules.h"
#include "tests/support/RecordingHost.h"

using namespace quintor::game;

namespace {

constexpr int kSize = 15;
constexpr CellPos kOrigin{3, 3};  // where a drawing's top left cell lands

// A position drawn row by row from kOrigin: 'x' black, 'o' white, '*' the cell asked about
// (left empty), anything else empty.
struct Drawing {
    Board board{kSize};
    CellPos marked{-1, -1};
};

Drawing Draw(const std::vector<std::string>& rows) {
    Drawing d;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            const CellPos cell{kOrigin.x + c, kOrigin.y + r};
            switch (rows[r][c]) {
                case 'x':
                    d.board.SetCell(cell.x, cell.y, CELL_X);
                    break;
                case 'o':
                    d.board.SetCell(cell.x, cell.y, CELL_O);
                    break;
                case '*':
                    d.marked = cell;
                    break;
                default:
                    break;
            }
        }
    }
    return d;
}

struct ForbiddenCase {
    const char* what;
    std::vector<std::string> rows;
    Forbidden expected;
};

}  // namespace

// The renju definitions, subtle cases included: fours in one line, false threes whose only
// completing cell is itself forbidden, fives beside overlines, lines blocked by white or the edge.
TEST(RulesTest, RenjuForbiddenMovesTable) {
    const std::vector<ForbiddenCase> cases = {
        {"two open threes",
         {".......", "...x...", "...x...", ".xx*...", "......."},
         Forbidden::DoubleThree},
        {"split three and open three",
         {"......", "....x.", "....x.", ".x.x*.", "......"},
         Forbidden::DoubleThree},
        {"diagonal threes", {"x...x", ".x.x.", "..*..", ".....", "....."}, Forbidden::DoubleThree},
        {"one three blocked by white",
         {"....", "...x.", "...x.", "oxx*...", "......."},
         Forbidden::None},
        {"three against a white stone two away is still a three",
         {"........", "....x...", "....x...", "o.xx*...", "........"},
         Forbidden::DoubleThree},
        {"four and three",
         {"....x....", "....x....", "....x....", ".xx.*....", "........."},
         Forbidden::None},
        {"two blocked fours",
         {"....o....", "....x....", "....x....", "....x....", "oxxx*....", "........."},
         Forbidden::DoubleFour},
        {"double four in one line, x.xxx.x", {"x.x*x.x"}, Forbidden::DoubleFour},
        {"double four in one line, xx.xx.xx", {"xx.*x.xx"}, Forbidden::DoubleFour},
        {"double four in one line, xxx.x.xxx", {"xxx.*.xxx"}, Forbidden::DoubleFour},
        {"one straight four", {".xx*x.."}, Forbidden::None},
        {"overline of six", {".xxx*xx."}, Forbidden::Overline},
        {"overline of seven", {"xxx*xxx"}, Forbidden::Overline},
        {"exact five", {".xxxx*."}, Forbidden::None},
        {"five beside an overline",
         {"....x", "....x", "xxxx*", "....x", "....x", "....x"},
         Forbidden::None},
        {"five beside a four",
         {"....o", "....x", "....x", "....x", "xxxx*", "....."},
         Forbidden::None},
        // The horizontal three's only completing cell (right of the move) makes an overline in
        // its column: a false three, so the move makes one three only.
        {"false three: the completing cell is an overline",
         {".........", ".........", "....xx...", "....xx...", "o.xx*....", ".....x...", ".....x...",
          ".....x...", "........."},
         Forbidden::None},
        // There the completing cell makes two straight fours.
        {"false three: the completing cell is a double four",
         {".........", ".........", "....xx...", "....xx...", "o.xx*....", ".....x...", ".........",
          ".........", "........."},
         Forbidden::None},
        {"the same shape with its completing cell allowed",
         {".........", ".........", "....x....", "....x....", "o.xx*....", ".........", ".........",
          ".........", "........."},
         Forbidden::DoubleThree},
    };
    for (const ForbiddenCase& c : cases) {
        const Drawing d = Draw(c.rows);
        ASSERT_TRUE(d.board.Inside(d.marked.x, d.marked.y)) << c.what;
        EXPECT_EQ(FindForbidden(d.board, d.marked), c.expected) << c.what;
    }
}

// A three pushed against the edge of the board cannot become a straight four: no three.
TEST(RulesTest, EdgeBlocksAThree) {
    const auto check = [](int top) {
        Board board(kSize);
        // Row `top`: x x * with room on both sides; column 3: * x x below the move.
        for (const CellPos c :
             {CellPos{1, top}, CellPos{2, top}, CellPos{3, top + 1}, CellPos{3, top + 2}}) {
            board.SetCell(c.x, c.y, CELL_X);
        }
        return FindForbidden(board, {3, top});
    };
    EXPECT_EQ(check(0), Forbidden::None);         // the column's three touches the edge
    EXPECT_EQ(check(1), Forbidden::DoubleThree);  // one free cell above it is enough
}

// What a line of five or more wins under each rule, for each side.
TEST(RulesTest, FivesPerRule) {
    struct Case {
        int run;
        int stone;
        Rule rule;
        bool wins;
    };
    const std::vector<Case> cases = {
        {5, CELL_X, Rule::Freestyle, true}, {6, CELL_X, Rule::Freestyle, true},
        {6, CELL_O, Rule::Freestyle, true}, {4, CELL_X, Rule::Freestyle, false},
        {5, CELL_X, Rule::Standard, true},  {5, CELL_O, Rule::Standard, true},
        {6, CELL_X, Rule::Standard, false}, {6, CELL_O, Rule::Standard, false},
        {7, CELL_O, Rule::Standard, false}, {5, CELL_X, Rule::Renju, true},
        {6, CELL_X, Rule::Renju, false},    {5, CELL_O, Rule::Renju, true},
        {6, CELL_O, Rule::Renju, true},
    };
    for (const Case& c : cases) {
        Board board(kSize);
        for (int i = 0; i < c.run; ++i) {
            board.SetCell(2 + i, 2 + i, c.stone);  // a diagonal
        }
        EXPECT_EQ(MakesFive(board, {4, 4}, c.stone, c.rule), c.wins)
            << RuleName(c.rule) << " " << c.run << " of " << c.stone;
    }
}

TEST(RulesTest, NamesAndProtocolNumbers) {
    for (const auto& [rule, name, number] :
         {std::tuple{Rule::Freestyle, "freestyle", 0}, std::tuple{Rule::Standard, "standard", 1},
          std::tuple{Rule::Renju, "renju", 4}}) {
        EXPECT_STREQ(RuleName(rule), name);
        EXPECT_EQ(RuleNamed(name), rule);
        EXPECT_EQ(ProtocolRule(rule), number);
    }
    EXPECT_FALSE(RuleNamed("Renju").has_value());
    EXPECT_FALSE(RuleNamed("").has_value());
    EXPECT_TRUE(Rules{}.IsDefault());
    EXPECT_FALSE((Rules{Rule::Freestyle, 15}.IsDefault()));
}

namespace {

// Plays `moves` (X first) in a human game under `rules` until the game ends; returns its end.
struct Played {
    std::vector<GameOutcome> ends;
    int placed = 0;
};

Played Play(const Rules& rules, const std::vector<CellPos>& moves) {
    RecordingHost host;
    host.flow.SetRules(rules);
    host.flow.StartGame();
    Played p;
    for (const CellPos m : moves) {
        if (host.flow.Running() == 0) {
            break;
        }
        p.placed += host.flow.PlayMove(m.x, m.y);
    }
    p.ends = host.ends;
    return p;
}

// X's moves and O's, interleaved, X first.
std::vector<CellPos> Interleave(const std::vector<CellPos>& x, const std::vector<CellPos>& o) {
    std::vector<CellPos> moves;
    for (std::size_t i = 0; i < x.size(); ++i) {
        moves.push_back(x[i]);
        if (i < o.size()) {
            moves.push_back(o[i]);
        }
    }
    return moves;
}

std::vector<CellPos> Row(int y, const std::vector<int>& xs) {
    std::vector<CellPos> cells;
    for (const int x : xs) {
        cells.push_back({x, y});
    }
    return cells;
}

}  // namespace

// Whole games through the flow: the verdict of the same moves under each rule.
TEST(RulesTest, FlowVerdictPerRule) {
    // X makes six in a row by filling the gap last; O plays far away.
    const std::vector<CellPos> overline =
        Interleave(Row(7, {2, 3, 4, 6, 7, 5}), Row(12, {0, 2, 4, 6, 8, 10}));
    // X: an open double three at (7, 7): row 7 holds 5, 6 and column 7 rows 5, 6.
    const std::vector<CellPos> doubleThree =
        Interleave({{5, 7}, {6, 7}, {7, 5}, {7, 6}, {7, 7}}, Row(12, {0, 2, 4, 6, 8}));

    struct Case {
        const char* what;
        Rule rule;
        const std::vector<CellPos>& moves;
        bool ended;
        GameEnd end;
        int winner;
        std::string cause;
    };
    const std::vector<Case> cases = {
        {"freestyle overline wins", Rule::Freestyle, overline, true, GameEnd::Five, CELL_X, ""},
        {"standard overline wins nothing", Rule::Standard, overline, false, GameEnd::Five, 0, ""},
        {"renju overline loses", Rule::Renju, overline, true, GameEnd::Forbidden, CELL_O,
         "overline"},
        {"freestyle double three is fine", Rule::Freestyle, doubleThree, false, GameEnd::Five, 0,
         ""},
        {"renju double three loses", Rule::Renju, doubleThree, true, GameEnd::Forbidden, CELL_O,
         "double three"},
    };
    for (const Case& c : cases) {
        const Played p = Play({c.rule, kSize}, c.moves);
        ASSERT_EQ(p.ends.size(), c.ended ? 1u : 0u) << c.what;
        if (!c.ended) {
            EXPECT_EQ(p.placed, static_cast<int>(c.moves.size())) << c.what;
        } else {
            EXPECT_EQ(p.ends[0].end, c.end) << c.what;
            EXPECT_EQ(p.ends[0].winner, c.winner) << c.what;
            EXPECT_EQ(p.ends[0].cause, c.cause) << c.what;
        }
    }
}

// White's overline wins under renju; on a 15 x 15 board a move off the small board is refused.
TEST(RulesTest, WhiteOverlineWinsAndTheBoardHasItsSize) {
    const std::vector<CellPos> moves =
        Interleave(Row(0, {0, 2, 4, 6, 8, 10, 12}), Row(7, {2, 3, 4, 6, 7, 5}));
    const Played renju = Play({Rule::Renju, kSize}, moves);
    ASSERT_EQ(renju.ends.size(), 1u);
    EXPECT_EQ(renju.ends[0].end, GameEnd::Five);
    EXPECT_EQ(renju.ends[0].winner, CELL_O);

    RecordingHost host;
    host.flow.SetRules({Rule::Standard, kSize});
    host.flow.StartGame();
    EXPECT_EQ(host.flow.GetBoard().Size(), kSize);
    EXPECT_EQ(host.flow.Cursor(), (CellPos{7, 7}));
    EXPECT_EQ(host.flow.PlayMove(kSize, 0), 0);
    EXPECT_EQ(host.flow.PlayMove(kSize - 1, kSize - 1), 1);
}
