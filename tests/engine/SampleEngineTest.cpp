#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineRunner.h"
#include "tests/engine/EngineGameHost.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

// A position drawn as rows of 'x', 'o' and '.', placed with its top-left corner at (left, top).
Board Position(const std::vector<std::string>& rows, int left = 5, int top = 5) {
    Board board;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            if (ch == 'x' || ch == 'o') {
                board.SetCell(left + static_cast<int>(c), top + static_cast<int>(r),
                              ch == 'x' ? CELL_X : CELL_O);
            }
        }
    }
    return board;
}

struct MoveCase {
    const char* what;
    std::vector<std::string> rows;  // at (5, 5)
    int stone;                      // the side the engine plays
    std::vector<CellPos> good;      // any of these is right
};

// The sample engine's priorities: its own five, then blocking the opponent's five, then its own
// open four, then blocking the opponent's open three; the centre on an empty board.
TEST(SampleEngineTest, ThreatTable) {
    const MoveCase cases[] = {
        {"empty board: the centre", {}, CELL_X, {{10, 10}}},
        {"complete its own five", {".xxxx.", "oooo..", "......"}, CELL_X, {{5, 5}, {10, 5}}},
        {"the same with the marks swapped",
         {".oooo.", "xxxx..", "......"},
         CELL_O,
         {{5, 5}, {10, 5}}},
        {"block a four rather than build",
         {"xoooo.", "..x...", "..x...", "......"},
         CELL_X,
         {{10, 5}}},
        {"block a broken four", {"ooo.o.", "x.....", "x.....", "......"}, CELL_X, {{8, 5}}},
        {"make an open four before blocking an open three",
         {".xxx..", "......", ".ooo..", "......"},
         CELL_X,
         {{5, 5}, {9, 5}}},
        {"block an open three", {"......", ".ooo..", "......", "x....x"}, CELL_X, {{5, 6}, {9, 6}}},
        {"block a diagonal open three",
         {"......", ".o....", "..o...", "...o..", "x....x"},
         CELL_X,
         {{5, 5}, {9, 9}}},
    };
    ScratchDir dir;
    EngineRunner runner(dir.Path(), kTestTiming);
    for (const MoveCase& c : cases) {
        const EngineAnswer a = runner.Run(SampleEngine(), Position(c.rows), c.stone);
        ASSERT_EQ(a.outcome, TurnOutcome::Answered) << c.what;
        const CellPos move{a.x, a.y};
        EXPECT_NE(std::find(c.good.begin(), c.good.end(), move), c.good.end())
            << c.what << ": played " << a.x << "," << a.y;
    }
}

}  // namespace
