// Games with the sample engine, started from the dialog: real engine processes.

#include <QCloseEvent>
#include <QKeyEvent>

#include <QMessageBox>
#include <QTimer>

#include "tests/support/ModalAnswer.h"
#include "tests/support/TestEngines.h"
#include "tests/ui/DialogFixture.h"
#include "ui/Texts.h"

using namespace quintor::game;
using namespace quintor::ui;
using namespace quintor::engine;

namespace {

std::optional<CellPos> FirstEmptyCell(const Board& board) {
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (board.Cell(x, y) == CELL_EMPTY) {
                return CellPos{x, y};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// A human against the engine: every click is answered by an O, and the human turn begins with
// the cursor raised on that O; the game goes on to a five and names the winner.
TEST_F(DialogTest, HumanAgainstSampleEngine) {
    SetEngine(1, SampleEngine());
    Click(1009);
    ASSERT_EQ(Flow().Running(), 1);
    ClickAt(CellCentre(0, 0));
    ASSERT_TRUE(messages.empty()) << messages[0].text.toStdString();
    EXPECT_EQ(StoneCount(), 2);
    EXPECT_EQ(Flow().AwaitingHuman(), 1);
    const CellPos reply = Flow().Cursor();
    EXPECT_EQ(Stone(reply.x, reply.y), CELL_O);
    Settle();
    EXPECT_EQ(CellImage(Grab(), reply.x, reply.y), Tile(6));

    for (int i = 0; i < 200 && Flow().Running() == 1; ++i) {
        const CellPos c = FirstEmptyCell(Flow().GetBoard()).value();
        ClickAt(CellCentre(c.x, c.y));
    }
    ASSERT_EQ(Flow().Running(), 0);
    ASSERT_EQ(messages.size(), 1u);
    const int winner = Flow().GetBoard().FindWinner();
    ASSERT_NE(winner, CELL_EMPTY);
    const std::string name = winner == CELL_X ? "Křížek" : SampleEngine();
    EXPECT_EQ(messages[0].text, Texts::Format(111, QString::fromStdString(name)));
}

// Two engines without pauses: the whole game runs inside the button's click, the board is
// repainted between the moves, and a queued Esc and close request wait until the game is over.
TEST_F(DialogTest, EngineGameRunsInsideOneClick) {
    SetEngine(0, SampleEngine());
    SetEngine(1, SampleEngine());
    Settle();
    QCoreApplication::postEvent(dlg.get(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(dlg.get(), new QCloseEvent);
    PaintRecorder recorder(dlg.get());
    Button(1009)->click();
    EXPECT_EQ(Flow().Running(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 111);
    EXPECT_GE(static_cast<int>(recorder.regions.size()), StoneCount() - 1);
    EXPECT_GE(StoneCount(), 9);

    answers = {MsgResult::No, MsgResult::No};
    Settle();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].id, 110);
    EXPECT_EQ(messages[2].id, 110);
    EXPECT_TRUE(dlg->isVisible());
}

// Two engines one move at a time: the first move is made at once, then every move waits for
// "&Pokračuj" (a click or Space, never Enter), which has the focus; no cell is raised meanwhile.
TEST_F(DialogTest, EngineGameOneMoveAtATime) {
    SetEngine(0, SampleEngine());
    SetEngine(1, SampleEngine());
    Click(1008);
    Click(1009);
    EXPECT_EQ(StoneCount(), 1);
    EXPECT_EQ(Flow().Running(), 1);
    EXPECT_EQ(Button(1009)->text(), "Přerušit &hru");
    EXPECT_TRUE(Button(1010)->isEnabled());
    EXPECT_EQ(dlg->focusWidget(), Button(1010));
    Settle();
    const CellPos first = Flow().Cursor();
    EXPECT_EQ(CellImage(Grab(), first.x, first.y), Tile(1));

    Key(Qt::Key_Return);
    EXPECT_EQ(StoneCount(), 1);
    Click(1010);
    EXPECT_EQ(StoneCount(), 2);
    EXPECT_EQ(dlg->focusWidget(), Button(1010));
    Key(Qt::Key_Space);
    EXPECT_EQ(StoneCount(), 3);

    Click(1008);  // unchecked during the game: the game runs on after the next "&Pokračuj"
    Click(1010);
    EXPECT_EQ(Flow().Running(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 111);
    EXPECT_FALSE(Button(1010)->isEnabled());
}

// Aborting at a pause stops the game for good: "&Pokračuj" is disabled.
TEST_F(DialogTest, AbortAtPauseDisablesContinue) {
    SetEngine(0, SampleEngine());
    SetEngine(1, SampleEngine());
    Click(1008);
    Click(1009);
    ASSERT_TRUE(Button(1010)->isEnabled());
    answers = {MsgResult::Ok};
    Click(1009);
    EXPECT_EQ(Flow().Running(), 0);
    EXPECT_FALSE(Button(1010)->isEnabled());
    EXPECT_EQ(StoneCount(), 1);
}

// Two engines that never make five fill the board: the window ends the game as a draw with
// message 113 in an OK box, and no engine is run on the full board (which would be blamed with
// message 108).
TEST_F(DialogTest, FullBoardEndsInADraw) {
    SetEngine(0, EnginePath("fill-engine"));
    SetEngine(1, EnginePath("fill-engine"));
    Button(1009)->click();
    EXPECT_EQ(StoneCount(), BOARD_SIZE * BOARD_SIZE);
    EXPECT_EQ(Flow().Running(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 113);
    EXPECT_EQ(messages[0].text, "Remíza - hrací plocha je plná.");
    EXPECT_EQ(messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(Button(1009)->text(), "Nová &hra");
}

// A file engine that spoils its exchange directory after every answer spoils no later game of
// the window, each way it spoils: against an engine its first spoiling is made good and its
// second ends the game with message 106; against a person, aborted after its first move, it
// leaves its directory spoilt, which the next game's engine of that player finds made afresh.
TEST_F(DialogTest, SpoilingEngineSpoilsNoLaterGame) {
    for (const char* kind : {"open", "board-dir", "board-link", "board-fifo"}) {
        SCOPED_TRACE(kind);
        setenv("QUINTOR_TEST_SPOIL", kind, 1);
        messages.clear();
        SetEngine(0, TestEngine("spoil"));
        SetEngine(1, TrivialEngine());
        Button(1009)->click();
        EXPECT_EQ(Flow().Running(), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, 106);
        EXPECT_EQ(StoneCount(), 4);  // its two moves and the trivial engine's two

        Click(1000);  // player 1 a person
        SetEngine(1, TestEngine("spoil"));
        Click(1009);
        ClickAt(CellCentre(10, 10));
        EXPECT_EQ(StoneCount(), 2);
        Click(1009);  // aborted, as the question is answered yes
        EXPECT_EQ(Flow().Running(), 0);

        messages.clear();
        SetEngine(0, TrivialEngine());
        SetEngine(1, TrivialEngine());
        Button(1009)->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, 111);
    }
    unsetenv("QUINTOR_TEST_SPOIL");
}

// An Esc pressed while engines move waits for the chain, and for the box the chain ends with:
// the winner's after two engines, a failure's after a refused move. That box stays up when
// everything queued has been handled, until a key made while it is shown (here Esc) closes it;
// only then does the held Esc ask message 110. Real boxes, keys through the window system.
TEST_F(DialogTest, EscDuringEngineMovesWaitsForTheEndBox) {
    struct Case {
        const char* what;
        std::string player1;
        std::string player2;
        int endMessage;
    };
    const Case cases[] = {
        {"two engines", SampleEngine(), SampleEngine(), 111},
        {"refused move", TestEngine("occupied"), SampleEngine(), 108},
    };
    dlg->SetMessageHandler({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetEngine(0, c.player1);
        SetEngine(1, c.player2);
        Settle();
        // Pressed once the chain holds the thread: the timer fires in the paint pump.
        bool pressed = false;
        QTimer::singleShot(0, dlg.get(), [&] {
            pressed = Flow().Running() == 1;
            QTest::keyClick(dlg->windowHandle(), Qt::Key_Escape);
        });
        std::vector<std::string> shown;
        bool stayedUp = false;
        AnswerModal<QMessageBox>([&](QMessageBox* box) {
            shown.push_back(box->text().toStdString());
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            stayedUp = box->isVisible() && QApplication::activeModalWidget() == box;
            AnswerModal<QMessageBox>([&](QMessageBox* quit) {
                shown.push_back(quit->text().toStdString());
                quit->button(QMessageBox::No)->click();
            });
            QTest::keyClick(box, Qt::Key_Escape);
        });
        Button(1009)->click();
        EXPECT_TRUE(pressed);
        EXPECT_EQ(Flow().Running(), 0);
        EXPECT_TRUE(stayedUp);
        Settle();
        const int winner = Flow().GetBoard().FindWinner();
        const std::string name = winner == CELL_X ? c.player1 : c.player2;
        const QString end =
            Texts::Format(c.endMessage, c.endMessage == 111 ? QString::fromStdString(name) : "");
        EXPECT_EQ(shown,
                  (std::vector<std::string>{end.toStdString(), Texts::Load(110).toStdString()}));
        EXPECT_TRUE(dlg->isVisible());
    }
}
