// Line engines in the window: real processes, one per engine player and game.

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QTimer>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "tests/support/MarkedProcesses.h"
#include "tests/support/Probes.h"
#include "tests/support/TestEngines.h"
#include "tests/support/WaitFor.h"
#include "tests/ui/DialogFixture.h"
#include "ui/Texts.h"

using namespace quintor::game;
using namespace quintor::ui;

namespace {

// Writes an executable shell script `name` into `dir` and returns its path.
std::string WriteScript(const std::string& dir, const std::string& name, const std::string& body) {
    const std::string path = dir + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

int LineCount(const std::string& path) {
    std::istringstream in(ReadBytes(path));
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
    }
    return n;
}

// Posts a left click on `button`: it waits in the queue like a user's click.
void PostClick(QWidget* button) {
    const QPointF at = button->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            button,
            new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    }
}

}  // namespace

class LineDialogTest : public DialogTest {
  protected:
    ScratchDir scripts;

    // The sample line engine behind a script that counts its starts in "starts.txt".
    std::string CountedSampleLineEngine() {
        return WriteScript(scripts.Path(), "counted",
                           "echo start >> '" + scripts.Path() + "starts.txt'\nexec '" +
                               EnginePath("sample-line-engine") + "'\n");
    }

    // A line engine that logs every command into "commands.txt" and answers a move (0,0, then
    // 1,0, ...) only once the test has made the file "go" (which it removes).
    std::string HeldLineEngine() {
        const std::string dir = scripts.Path();
        return WriteScript(dir, "held",
                           "n=0\n"
                           "while IFS= read -r line; do\n"
                           "  echo \"$line\" >> '" +
                               dir +
                               "commands.txt'\n"
                               "  case \"$line\" in\n"
                               "    START*) echo OK ;;\n"
                               "    BEGIN*|TURN*)\n"
                               "      while [ ! -e '" +
                               dir +
                               "go' ]; do sleep 0.02; done\n"
                               "      rm -f '" +
                               dir +
                               "go'\n"
                               "      echo \"$n,0\"; n=$((n+1)) ;;\n"
                               "    END*) exit 0 ;;\n"
                               "  esac\n"
                               "done\n");
    }

    // While the held engine is awaited: checks the wait cursor and that a repaint asked for
    // meanwhile is made, runs `act` (input that must wait in the queue), then lets the engine
    // answer.
    void WhileHeldEngineThinks(std::function<void()> act) {
        auto* timer = new QTimer(dlg.get());
        auto recorder = std::make_shared<std::unique_ptr<PaintRecorder>>();
        auto ticks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [=, this] {
            if (!*recorder) {
                const QCursor* cursor = QApplication::overrideCursor();
                if (cursor == nullptr || cursor->shape() != Qt::WaitCursor) {
                    return;
                }
                waitCursorSeen = true;
                *recorder = std::make_unique<PaintRecorder>(dlg.get());
                dlg->update(dlg->View().Rect());
                return;
            }
            // The paint comes from the engine's wait, or the test gives up after about 30 s.
            if ((*recorder)->regions.empty() && ++*ticks < 3000) {
                return;
            }
            timer->stop();
            paintedWhileWaiting = !(*recorder)->regions.empty();
            recorder->reset();
            act();
            std::ofstream(scripts.Path() + "go");
        });
        timer->start(10);
    }

    bool waitCursorSeen = false;
    bool paintedWhileWaiting = false;
};

// A line engine against a file engine, both sample engines, runs to the winner box inside one
// click. The line engine was started once for the game, and no engine process is left.
TEST_F(LineDialogTest, LineEngineAgainstFileEngineToTheWinner) {
    const std::string line = "line:" + CountedSampleLineEngine();
    SetEngine(0, line);
    SetEngine(1, SampleEngine());
    Button(1009)->click();
    EXPECT_EQ(Flow().Running(), 0);
    ASSERT_EQ(messages.size(), 1u) << messages[0].text.toStdString();
    ASSERT_EQ(messages[0].id, 111);
    const std::string winner = Flow().GetBoard().FindWinner() == CELL_X ? line : SampleEngine();
    EXPECT_EQ(messages[0].text, Texts::Format(111, QString::fromStdString(winner)));
    EXPECT_GE(StoneCount(), 9);
    EXPECT_EQ(LineCount(scripts.Path() + "starts.txt"), 1);
    EXPECT_TRUE(NoChildren());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The name box keeps the prefix as typed.
    EXPECT_EQ(Combo(1002)->currentText().toStdString(), line);
}

// Two engines that lose the first word after their move (and answer ERROR to what they read
// instead) play their game to the winner box: what they lose is the INFO time_left before each
// request.
TEST_F(LineDialogTest, WordDroppingEnginesPlayToTheWinner) {
    SetEngine(0, "line:" + LineTestEngine("race"));
    SetEngine(1, "line:" + LineTestEngine("race"));
    Button(1009)->click();
    EXPECT_EQ(Flow().Running(), 0);
    ASSERT_EQ(messages.size(), 1u) << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].id, 111);
    EXPECT_GE(StoneCount(), 9);
    EXPECT_TRUE(NoChildren());
}

// One move at a time works as with file engines; every game starts the line engine afresh.
TEST_F(LineDialogTest, LineEngineOneMoveAtATime) {
    SetEngine(0, "line:" + CountedSampleLineEngine());
    SetEngine(1, SampleEngine());
    Click(1008);
    for (int game = 1; game <= 2; ++game) {
        Click(1009);
        EXPECT_EQ(StoneCount(), 1);
        Click(1010);
        EXPECT_EQ(StoneCount(), 2);
        Click(1010);
        EXPECT_EQ(StoneCount(), 3);
        answers = {MsgResult::Ok};
        Click(1009);
        EXPECT_EQ(Flow().Running(), 0);
        EXPECT_TRUE(NoChildren());
        EXPECT_EQ(LineCount(scripts.Path() + "starts.txt"), game);
    }
}

// A line engine that starts a daemon (setsid) before every move: the daemons of a game end with
// it, whether it is aborted or played to the winner.
TEST_F(LineDialogTest, DaemonsOfALineEngineEndWithTheGame) {
    SetEngine(0, "line:" + EnginePath("line/detach"));
    SetEngine(1, SampleEngine());
    Click(1008);  // one move at a time
    Click(1009);
    Click(1010);
    Click(1010);
    EXPECT_EQ(StoneCount(), 3);
    EXPECT_TRUE(WaitFor([] { return MarkedProcesses(getpid()).sessionLeaders.size() == 2; }));
    answers = {MsgResult::Ok};
    Click(1009);
    EXPECT_EQ(Flow().Running(), 0);
    EXPECT_TRUE(MarkedProcesses(getpid()).alive.empty());
    EXPECT_TRUE(NoChildren());
    Click(1008);
    Click(1009);
    EXPECT_EQ(Flow().Running(), 0);
    ASSERT_EQ(messages.back().id, 111);
    EXPECT_GE(StoneCount(), 9);
    EXPECT_TRUE(MarkedProcesses(getpid()).alive.empty());
    EXPECT_TRUE(NoChildren());
}

// Aborting while the line engine thinks: the click waits until its move is on the board, then
// message 102 ends the game and the engine, which got END. The engine was started with the game
// and told the chosen time.
TEST_F(LineDialogTest, AbortDuringLineEngineMove) {
    dlg->SetMoveSeconds(7);
    SetEngine(1, "line:" + HeldLineEngine());
    Click(1009);
    // Started with the game, before the person's first move.
    EXPECT_NE(ReadBytes(scripts.Path() + "commands.txt").find("INFO timeout_turn 7000"),
              std::string::npos);
    WhileHeldEngineThinks([this] { PostClick(Button(1009)); });
    ClickAt(CellCentre(5, 5));
    EXPECT_TRUE(waitCursorSeen);
    EXPECT_TRUE(paintedWhileWaiting);
    Settle();
    EXPECT_EQ(StoneCount(), 2);
    EXPECT_EQ(Stone(0, 0), CELL_O);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 102);
    EXPECT_EQ(messages[0].running, 1);
    EXPECT_EQ(Flow().Running(), 0);
    EXPECT_TRUE(NoChildren());
    const std::string commands = ReadBytes(scripts.Path() + "commands.txt");
    EXPECT_NE(commands.find("START 20"), std::string::npos) << commands;
    EXPECT_NE(commands.find("INFO timeout_turn 7000"), std::string::npos) << commands;
    EXPECT_NE(commands.find("INFO game_type 0"), std::string::npos) << commands;  // a person
    EXPECT_NE(commands.find("INFO time_left 2147483647\nTURN 5,5"), std::string::npos) << commands;
    EXPECT_NE(commands.find("END"), std::string::npos) << commands;
}

// Closing the window while the line engine thinks: the close request waits for the move, then
// message 110 and Yes close the window and end the engine.
TEST_F(LineDialogTest, CloseDuringLineEngineMove) {
    SetEngine(1, "line:" + HeldLineEngine());
    Click(1009);
    WhileHeldEngineThinks([this] { QCoreApplication::postEvent(dlg.get(), new QCloseEvent); });
    ClickAt(CellCentre(5, 5));
    EXPECT_TRUE(waitCursorSeen);
    Settle();
    EXPECT_EQ(StoneCount(), 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 110);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(NoChildren());
    EXPECT_NE(ReadBytes(scripts.Path() + "commands.txt").find("END"), std::string::npos);
}

// Each failure of a line engine ends the game with the window's message, and leaves no process:
// a refused start 105, a wrong line, a crash or silence past the time 107, a taken cell 108, a
// name that matches no file 109 (with the name as typed).
TEST_F(LineDialogTest, LineEngineFailuresShowTheirMessages) {
    struct Case {
        const char* engine;
        int message;
    };
    const Case cases[] = {
        {"error", 105}, {"garbage", 107},  {"crash", 107},
        {"hang", 107},  {"occupied", 108}, {"missing", 109},
    };
    dlg->SetMoveSeconds(1);
    SetEngine(1, TrivialEngine());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        messages.clear();
        const std::string name = "line:" + LineTestEngine(c.engine);
        SetEngine(0, name);
        Button(1009)->click();
        EXPECT_EQ(Flow().Running(), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, c.message);
        if (c.message == 109) {
            EXPECT_EQ(messages[0].text, Texts::Format(109, QString::fromStdString(name)));
        }
        EXPECT_TRUE(NoChildren());
    }
}
