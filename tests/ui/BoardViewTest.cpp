// The board view: tiles drawn from the strip, the cursor rule, and exactly what gets repainted.

#include <QPainter>
#include <QRegion>

#include "tests/ui/DialogFixture.h"

using namespace quintor::game;
using namespace quintor::engine;
using namespace quintor::ui;

// Cells are the strip's flat tiles at (5 + 16x, 5 + 16y): empty, X and O.
TEST_F(DialogTest, FlatTilesStraightFromTheStrip) {
    Click(1009);
    Flow().PlayMove(0, 0);    // X
    Flow().PlayMove(19, 19);  // O
    answers = {MsgResult::Ok};
    Click(1009);  // abort: no cursor any more
    Settle();
    const QImage shot = Grab();
    EXPECT_EQ(CellImage(shot, 0, 0), Tile(1));
    EXPECT_EQ(CellImage(shot, 19, 19), Tile(2));
    EXPECT_EQ(CellImage(shot, 10, 10), Tile(0));
    EXPECT_EQ(CellImage(shot, 19, 0), Tile(0));
    EXPECT_EQ(shot.pixelColor(4, 4), dlg->palette().window().color());
    EXPECT_EQ(shot.pixelColor(325, 325), dlg->palette().window().color());
}

// The cursor rule, case by case: the mover's grey mark over an empty cell or its own stone, the
// opponent's stone raised; no raised cell when no human is to move.
TEST_F(DialogTest, CursorTileForEachCase) {
    struct Case {
        int moverStone;
        CellPos cursor;
        int tile;
    };
    // Position: X at (0, 0), O at (1, 0); the turn passes by moves far from the cursor cells.
    const Case cases[] = {
        {CELL_O, {5, 5}, 10}, {CELL_O, {0, 0}, 5}, {CELL_O, {1, 0}, 10},
        {CELL_X, {5, 5}, 9},  {CELL_X, {0, 0}, 9}, {CELL_X, {1, 0}, 6},
    };
    Click(1009);
    Flow().PlayMove(0, 0);
    Flow().PlayMove(1, 0);
    const CellPos spare[] = {{15, 15}, {16, 15}};
    int spareUsed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.cursor.x << "," << c.cursor.y << " mover " << c.moverStone);
        if (Flow().CurrentPlayer().stone != c.moverStone) {
            Flow().PlayMove(spare[spareUsed].x, spare[spareUsed].y);
            ++spareUsed;
        }
        ASSERT_EQ(Flow().CurrentPlayer().stone, c.moverStone);
        MoveTo(CellCentre(c.cursor.x, c.cursor.y));
        Settle();
        const QImage shot = Grab();
        EXPECT_EQ(CellImage(shot, c.cursor.x, c.cursor.y), Tile(c.tile));
        EXPECT_EQ(CellImage(shot, 3, 3), Tile(0));
    }
    answers = {MsgResult::Ok};
    Click(1009);
    Settle();
    EXPECT_EQ(CellImage(Grab(), 1, 0), Tile(2));
}

// The first human turn shows the mover's grey mark at (10, 10); a later game starts where the
// last move was.
TEST_F(DialogTest, CursorStartsAtCentreThenAtLastMove) {
    Click(1009);
    Settle();
    EXPECT_EQ(CellImage(Grab(), 10, 10), Tile(9));
    Flow().PlayMove(3, 7);
    answers = {MsgResult::Ok};
    Click(1009);
    Click(1009);
    Settle();
    const QImage shot = Grab();
    EXPECT_EQ(CellImage(shot, 3, 7), Tile(9));
    EXPECT_EQ(CellImage(shot, 10, 10), Tile(0));
}

// One cursor step repaints exactly the old and the new cell's 20 x 20 areas.
TEST_F(DialogTest, CursorMoveRepaintsTwoAreas) {
    Click(1009);
    Settle();
    PaintRecorder recorder(dlg.get());
    Key(Qt::Key_Right);
    Settle();
    QRegion painted;
    for (const QRegion& r : recorder.regions) {
        painted += r;
    }
    const QRegion expected = QRegion(5 + 160, 5 + 160, 20, 20) + QRegion(5 + 176, 5 + 160, 20, 20);
    EXPECT_EQ(painted, expected);
    const QImage shot = Grab();
    EXPECT_EQ(CellImage(shot, 11, 10), Tile(9));
    EXPECT_EQ(CellImage(shot, 10, 10), Tile(0));
}

// A paint draws only the cells its region touches.
TEST_F(DialogTest, PaintDrawsOnlyTouchedCells) {
    const QRgb sentinel = qRgb(1, 2, 3);
    QImage canvas(dlg->size(), QImage::Format_RGB32);
    canvas.fill(sentinel);
    {
        QPainter painter(&canvas);
        dlg->View().Paint(painter, QRegion(dlg->View().InvalidateRect({3, 4})), Flow());
    }
    int drawn = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            drawn += canvas.pixel(x, y) != sentinel;
        }
    }
    EXPECT_EQ(drawn, 4 * 16 * 16);
    for (const CellPos c : {CellPos{3, 4}, CellPos{4, 4}, CellPos{3, 5}, CellPos{4, 5}}) {
        EXPECT_EQ(canvas.copy(dlg->View().CellRect(c)), Tile(0));
    }
}
