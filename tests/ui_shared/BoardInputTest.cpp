// The board input both windows share: stepping with wrap-around, the hit test, tile choice, and
// when the board takes input at all.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "res/TileStrip.h"
#include "tests/support/RecordingHost.h"
#include "ui/shared/BoardInput.h"
#include "ui/shared/BoardTiles.h"

using namespace quintor::game;
using namespace quintor::res;
using namespace quintor::ui;

namespace {

constexpr int kLast = BOARD_SIZE - 1;

// A host with a human to move (both players human, player 1 starting), or an engine to move.
struct HostInState : RecordingHost {
    enum class State { NoGame, HumanToMove, EngineToMove, Aborted };
    explicit HostInState(State state) {
        if (state == State::EngineToMove) {
            MakeEngine(0, "engine");
        }
        if (state != State::NoGame) {
            flow.StartGame();
        }
        if (state == State::Aborted) {
            flow.AbortGame();
        }
    }
};
using State = HostInState::State;

}  // namespace

// Guards the wrap at each of the four edges and at the corners, and that Enter never moves.
TEST(BoardInputTest, StepWrapsAtEveryEdge) {
    struct Case {
        CellPos from;
        BoardKey key;
        CellPos to;
    };
    const Case cases[] = {
        {{0, 5}, BoardKey::Left, {kLast, 5}},
        {{kLast, 5}, BoardKey::Right, {0, 5}},
        {{5, 0}, BoardKey::Up, {5, kLast}},
        {{5, kLast}, BoardKey::Down, {5, 0}},
        {{0, 0}, BoardKey::Left, {kLast, 0}},
        {{0, 0}, BoardKey::Up, {0, kLast}},
        {{kLast, kLast}, BoardKey::Right, {0, kLast}},
        {{kLast, kLast}, BoardKey::Down, {kLast, 0}},
        {{5, 5}, BoardKey::Left, {4, 5}},
        {{5, 5}, BoardKey::Right, {6, 5}},
        {{5, 5}, BoardKey::Up, {5, 4}},
        {{5, 5}, BoardKey::Down, {5, 6}},
        {{0, 0}, BoardKey::Enter, {0, 0}},
        {{kLast, 0}, BoardKey::Enter, {kLast, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.x << "," << c.from.y << " key " << static_cast<int>(c.key));
        EXPECT_EQ(BoardInput::Step(c.from, c.key), c.to);
    }
}

// The hit test at the board's borders and between cells: the right and bottom edges lie outside.
TEST(BoardInputTest, CellAtBordersAndOutside) {
    struct Case {
        int x, y;
        std::optional<CellPos> cell;
    };
    const Case cases[] = {
        {5, 5, CellPos{0, 0}},    {20, 20, CellPos{0, 0}},     {21, 20, CellPos{1, 0}},
        {20, 21, CellPos{0, 1}},  {324, 324, CellPos{19, 19}}, {324, 5, CellPos{19, 0}},
        {4, 5, std::nullopt},     {5, 4, std::nullopt},        {325, 100, std::nullopt},
        {100, 325, std::nullopt}, {-1, -1, std::nullopt},      {500, 100, std::nullopt},
    };
    const BoardGeometry geometry;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(geometry.CellAt(c.x, c.y), c.cell);
    }
}

// Where cells are drawn and what a cell's repaint covers (20 pixels, reaching into the
// neighbours), and the room the controls leave for the board.
TEST(BoardInputTest, CellRectsAndRoomForTheBoard) {
    const BoardGeometry geometry;
    EXPECT_EQ(geometry.Rect(), (PixelRect{5, 5, 320, 320}));
    EXPECT_EQ(geometry.CellRect({3, 4}), (PixelRect{53, 69, 16, 16}));
    EXPECT_EQ(geometry.InvalidateRect({3, 4}), (PixelRect{53, 69, 20, 20}));
    EXPECT_EQ(geometry.InvalidateRect({kLast, kLast}), (PixelRect{309, 309, 20, 20}));
    EXPECT_EQ(geometry.ControlsShift(), 330);
    EXPECT_EQ(geometry.MinClientHeight(), 330);
}

// The tile of a cell by its value, whether the cursor is on it, and the mover's stone.
TEST(BoardInputTest, TileForEachCase) {
    struct Case {
        int value;
        bool raised;
        int mover;
        int tile;
    };
    const Case cases[] = {
        {CELL_EMPTY, false, CELL_X, TileIndex(kTileFlat, kGlyphNone)},
        {CELL_X, false, CELL_O, TileIndex(kTileFlat, kGlyphCross)},
        {CELL_O, false, CELL_X, TileIndex(kTileFlat, kGlyphRing)},
        {CELL_EMPTY, true, CELL_X, 9},
        {CELL_EMPTY, true, CELL_O, 10},
        {CELL_X, true, CELL_X, 9},
        {CELL_O, true, CELL_O, 10},
        {CELL_O, true, CELL_X, 6},
        {CELL_X, true, CELL_O, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.value << " raised " << c.raised << " mover " << c.mover);
        EXPECT_EQ(BoardTiles::TileFor(c.value, c.raised, c.mover), c.tile);
    }
}

// Input, and the raised cursor cell, only while a game runs and a human is to move.
TEST(BoardInputTest, TakesInputAndRaisesCursorPerState) {
    struct Case {
        State state;
        bool takesInput;
        int centreTile;
    };
    const Case cases[] = {
        {State::NoGame, false, 0},
        {State::HumanToMove, true, 9},
        {State::EngineToMove, false, 0},
        {State::Aborted, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        HostInState host(c.state);
        BoardInput input(host.flow, BoardGeometry{});
        EXPECT_EQ(input.TakesInput(), c.takesInput);
        EXPECT_EQ(BoardTiles::TileAt(host.flow, kBoardCentre), c.centreTile);
        EXPECT_EQ(input.Hover(100, 100), c.takesInput);
        EXPECT_EQ(host.flow.Cursor(), (c.takesInput ? CellPos{5, 5} : kBoardCentre));
        input.PressKey(BoardKey::Enter);
        EXPECT_EQ(host.CountStones(CELL_X), c.takesInput ? 1 : 0);
    }
}

// Keys and the mouse reach the flow: arrows move the cursor, Enter and a click play, a click off
// the board is left to the window.
TEST(BoardInputTest, KeysAndClicksPlay) {
    HostInState host(State::HumanToMove);
    BoardInput input(host.flow, BoardGeometry{});
    input.PressKey(BoardKey::Left);
    input.PressKey(BoardKey::Up);
    EXPECT_EQ(host.flow.Cursor(), (CellPos{9, 9}));
    input.PressKey(BoardKey::Enter);
    EXPECT_EQ(host.Stone(9, 9), CELL_X);
    EXPECT_FALSE(input.Click(325, 5));
    EXPECT_EQ(host.CountStones(CELL_O), 0);
    EXPECT_TRUE(input.Click(5, 324));
    EXPECT_EQ(host.Stone(0, 19), CELL_O);
}

// The raised cell's repaint: the old cell, then the new; nothing when it has not moved unless
// forced.
TEST(BoardInputTest, RepaintRaisedCell) {
    HostInState host(State::HumanToMove);
    BoardInput input(host.flow, BoardGeometry{});
    std::vector<CellPos> repainted;
    const auto record = [&](CellPos c) { repainted.push_back(c); };
    input.RepaintRaisedCell(0, record);
    EXPECT_TRUE(repainted.empty());
    input.RepaintRaisedCell(1, record);
    EXPECT_EQ(repainted, (std::vector<CellPos>{kBoardCentre, kBoardCentre}));
    repainted.clear();
    input.PressKey(BoardKey::Right);
    input.RepaintRaisedCell(0, record);
    EXPECT_EQ(repainted, (std::vector<CellPos>{{10, 10}, {11, 10}}));
    EXPECT_EQ(host.flow.PrevCursor(), (CellPos{11, 10}));
}
