#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"
#include "tests/support/WaitFor.h"
#include "ui/GameDlg.h"

// Records the region of every paint event of a widget.
class PaintRecorder : public QObject {
  public:
    explicit PaintRecorder(QWidget* target) : m_target(target) { target->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_target && event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
    std::vector<QRegion> regions;

  private:
    QWidget* m_target;
};

// Counts the paint events of every widget while it lives.
class PaintCounter : public QObject {
  public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

// Lets every pending repaint and posted event happen: handles events until a round of them
// paints nothing, within the tests' patience.
inline void Settle() {
    PaintCounter paints;
    const bool settled = WaitFor(
        [&] {
            const int before = paints.count;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            return paints.count == before;
        },
        kTestPatience, [] {});
    EXPECT_TRUE(settled) << "the window kept repainting";
}

// A shown main dialog whose message boxes are recorded, and answered from `answers` (default:
// the first button), instead of shown.
class DialogTest : public ::testing::Test {
  protected:
    struct Message {
        int id;
        QString text;
        quintor::game::MsgButtons buttons;
        int running;  // the game state when the box came up
    };

    ScratchDir exchange;
    std::unique_ptr<quintor::ui::CGameDlg> dlg;
    std::vector<Message> messages;
    std::deque<quintor::game::MsgResult> answers;

    void SetUp() override {
        dlg = std::make_unique<quintor::ui::CGameDlg>(exchange.Path(),
                                                      quintor::engine::EngineTiming{5000, 0});
        dlg->SetMessageHandler([this](int id, const QString& text,
                                      quintor::game::MsgButtons buttons) {
            messages.push_back({id, text, buttons, dlg->Flow().Running()});
            if (answers.empty()) {
                return buttons == quintor::game::MsgButtons::YesNo ? quintor::game::MsgResult::Yes
                                                                   : quintor::game::MsgResult::Ok;
            }
            const quintor::game::MsgResult answer = answers.front();
            answers.pop_front();
            return answer;
        });
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }

    QAbstractButton* Button(int id) const { return dlg->ControlAs<QAbstractButton>(id); }
    QComboBox* Combo(int id) const { return dlg->ControlAs<QComboBox>(id); }
    quintor::game::GameFlow& Flow() const { return dlg->Flow(); }
    int Stone(int x, int y) const { return Flow().GetBoard().Cell(x, y); }
    int StoneCount() const {
        int n = 0;
        for (int v : Flow().GetBoard().AllCells()) {
            n += v != quintor::game::CELL_EMPTY;
        }
        return n;
    }

    // A real mouse click on a control, as the user makes it.
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // Mouse input at client pixel `p` of the dialog, through its window.
    void ClickAt(QPoint p) { QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, p); }
    void MoveTo(QPoint p) { QTest::mouseMove(dlg->windowHandle(), p); }
    QPoint CellCentre(int x, int y) const { return dlg->View().CellRect({x, y}).center(); }
    // A key pressed while the dialog is the active window: it goes to the focused control.
    void Key(Qt::Key key) { QTest::keyClick(dlg->windowHandle(), key); }

    // Makes player `index` (0 or 1) an engine named `name` through the controls.
    void SetEngine(int index, const std::string& name) {
        Click(index == 0 ? 1001 : 1005);
        Combo(index == 0 ? 1002 : 1006)->setEditText(QString::fromStdString(name));
    }

    // The dialog as drawn now.
    QImage Grab() const { return dlg->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Tile `tile` of the strip.
    QImage Tile(int tile) const {
        return dlg->View()
            .Tiles()
            .toImage()
            .copy(tile * 16, 0, 16, 16)
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage CellImage(const QImage& shot, int x, int y) const {
        return shot.copy(dlg->View().CellRect({x, y}));
    }
};
