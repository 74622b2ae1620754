// The main dialog: its controls, their handlers, human play by mouse and keyboard, and leaving.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>

#include "tests/support/ModalAnswer.h"
#include "tests/ui/DialogFixture.h"
#include "ui/AboutBox.h"
#include "ui/MoveTimeBox.h"
#include "ui/Texts.h"
#include "ui/shared/ControlIds.h"

using namespace quintor::game;
using namespace quintor::ui;
using namespace quintor::engine;

namespace {

struct ControlExpectation {
    int id;
    const char* className;
    const char* text;
    bool enabled;
    int checked;     // -1: not a check box or radio button
    QRect geometry;  // client pixels after the shift; the combo boxes' height is their own
};

// The template in pixels (base units 6 x 13), moved right by the board's 330 pixels.
const ControlExpectation kInitialControls[] = {
    {1013, "QGroupBox", "Hráč 1 (X)", true, -1, {338, 8, 173, 98}},
    {1011, "QCheckBox", "&začíná", true, 1, {443, 24, 60, 13}},
    {1000, "QRadioButton", "Č&lověk", true, 1, {345, 33, 57, 16}},
    {1001, "QRadioButton", "&Umělá inteligence", true, 0, {345, 49, 108, 16}},
    {1002, "QComboBox", "Křížek", true, -1, {345, 76, 158, 0}},
    {1003, "QPushButton", "n&ajdi...", false, -1, {458, 47, 45, 20}},
    {1014, "QGroupBox", "Hráč 2 (O)", true, -1, {338, 114, 173, 98}},
    {1012, "QCheckBox", "začí&ná", true, 0, {443, 130, 60, 13}},
    {1004, "QRadioButton", "Čl&ověk:", true, 1, {345, 138, 60, 16}},
    {1005, "QRadioButton", "U&mělá inteligence", true, 0, {345, 154, 108, 16}},
    {1006, "QComboBox", "Kolečko", true, -1, {345, 182, 158, 0}},
    {1007, "QPushButton", "naj&di...", false, -1, {458, 153, 45, 20}},
    {1008, "QCheckBox", "&Hrát po jednom tahu", false, 0, {338, 219, 120, 16}},
    {1009, "QPushButton", "Nová &hra", true, -1, {338, 244, 83, 23}},
    {1010, "QPushButton", "&Pokračuj", false, -1, {428, 244, 83, 23}},
};

QString TextOf(QWidget* w) {
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return box->title();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo->currentText();
    }
    return qobject_cast<QAbstractButton*>(w)->text();
}

const int kSettingsControls[] = {1000, 1001, 1002, 1011, 1004, 1005, 1006, 1012};

}  // namespace

// Every control as the dialog starts: text, state, place; the window's size and caption; focus.
TEST_F(DialogTest, InitialState) {
    EXPECT_EQ(dlg->windowTitle(), "Quintor");
    EXPECT_EQ(dlg->size(), QSize(521, 330));
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
    EXPECT_FALSE(dlg->windowIcon().isNull());
    for (const ControlExpectation& e : kInitialControls) {
        SCOPED_TRACE(e.id);
        QWidget* w = dlg->Control(e.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w, dlg->findChild<QWidget*>(QString::number(e.id)));
        EXPECT_STREQ(w->metaObject()->className(), e.className);
        EXPECT_EQ(TextOf(w), QString::fromUtf8(e.text));
        EXPECT_EQ(w->isEnabled(), e.enabled);
        if (e.checked >= 0) {
            EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->isChecked(), e.checked == 1);
        }
        EXPECT_EQ(w->pos(), e.geometry.topLeft());
        EXPECT_EQ(w->width(), e.geometry.width());
        if (e.geometry.height() > 0) {
            EXPECT_EQ(w->height(), e.geometry.height());
        }
    }
    EXPECT_EQ(dlg->focusWidget(), dlg->Control(1011));
    EXPECT_EQ(Flow().Running(), 0);
    EXPECT_EQ(Flow().Cursor(), (CellPos{10, 10}));
    EXPECT_EQ(dlg->View().Rect(), QRect(QPoint(5, 5), QPoint(324, 324)));
}

// Every check box and radio button of the template shows its whole text and its whole indicator
// inside its template rectangle ("Umělá inteligence" and "Hrát po jednom tahu" were cut, the
// starts boxes' indicators cut at the bottom).
TEST_F(DialogTest, TextsAndIndicatorsFitTheirRectangles) {
    for (const ControlExpectation& e : kInitialControls) {
        auto* button = qobject_cast<QAbstractButton*>(dlg->Control(e.id));
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        if (button == nullptr || (!radio && qobject_cast<QCheckBox*>(button) == nullptr)) {
            continue;
        }
        SCOPED_TRACE(e.id);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle* style = button->style();
        const QRect text = style->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        const QRect indicator = style->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option,
            button);
        const QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        EXPECT_GE(text.width(), needed.width());
        EXPECT_TRUE(button->rect().contains(indicator)) << indicator.height();
        EXPECT_TRUE(button->rect().contains(text.intersected(button->rect())));
    }
}

// The frame of a player's group runs through the middle of its title, so the starts box placed
// under the title stays clear of it (the frame's top line crossed the box when drawn below the
// title).
TEST_F(DialogTest, GroupFrameClearsTheStartsBox) {
    for (const auto& [group, starts] : {std::pair{1013, 1011}, std::pair{1014, 1012}}) {
        SCOPED_TRACE(group);
        QWidget* box = dlg->Control(group);
        const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb ground = box->palette().color(QPalette::Window).rgb();
        // The topmost drawn row of the frame, in a column right of the title.
        const int column = box->width() * 3 / 4;
        int line = -1;
        for (int y = 0; y < shot.height() && line < 0; ++y) {
            if (qGray(shot.pixel(column, y)) < qGray(ground) - 16) {
                line = y;
            }
        }
        ASSERT_GE(line, 0);
        EXPECT_LT(box->y() + line, dlg->Control(starts)->y());
        EXPECT_LE(line, box->fontMetrics().height() / 2 + 1);
    }
}

// The starts boxes stay opposite; the step box follows "both engines" and keeps its check mark.
TEST_F(DialogTest, StartsPairingAndStepBox) {
    Click(1011);
    EXPECT_FALSE(Button(1011)->isChecked());
    EXPECT_TRUE(Button(1012)->isChecked());
    Click(1012);
    EXPECT_FALSE(Button(1012)->isChecked());
    EXPECT_TRUE(Button(1011)->isChecked());

    Click(1001);
    EXPECT_FALSE(Button(1008)->isEnabled());
    EXPECT_FALSE(Button(1000)->isChecked());
    Click(1005);
    EXPECT_TRUE(Button(1008)->isEnabled());
    Click(1008);
    Click(1004);
    EXPECT_FALSE(Button(1008)->isEnabled());
    EXPECT_TRUE(Button(1008)->isChecked());
    EXPECT_TRUE(Button(1001)->isChecked());  // the two players' groups are separate
}

// Idle, the arrow keys belong to the controls: Down on a focused radio button selects the next.
TEST_F(DialogTest, ArrowKeysMoveBetweenRadioButtonsWhileIdle) {
    Button(1000)->setFocus();
    Key(Qt::Key_Down);
    EXPECT_TRUE(Button(1001)->isChecked());
    EXPECT_EQ(dlg->focusWidget(), Button(1001));
    EXPECT_TRUE(Button(1004)->isChecked());
    EXPECT_FALSE(Button(1008)->isEnabled());
}

// The game button's caption and the settings controls follow the game; abort asks first.
TEST_F(DialogTest, GameButtonStartsAndAborts) {
    Click(1009);
    EXPECT_EQ(Flow().Running(), 1);
    EXPECT_EQ(Button(1009)->text(), "Přerušit &hru");
    for (int id : kSettingsControls) {
        EXPECT_FALSE(dlg->Control(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(Button(1008)->isEnabled());

    answers = {MsgResult::Cancel};
    Click(1009);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 102);
    EXPECT_EQ(messages[0].text, "Přerušit probíhající hru ?");
    EXPECT_EQ(messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(Flow().Running(), 1);

    Click(1009);
    EXPECT_EQ(Flow().Running(), 0);
    EXPECT_EQ(Button(1009)->text(), "Nová &hra");
    for (int id : kSettingsControls) {
        EXPECT_TRUE(dlg->Control(id)->isEnabled()) << id;
    }
}

// The Part's hit test: (5, 5) is cell (0, 0), (324, 324) cell (19, 19), row and column 325 lie
// outside; an occupied cell is refused; hovering moves the cursor only over the board.
TEST_F(DialogTest, MousePlayAndHitTest) {
    Click(1009);
    ClickAt({5, 5});
    EXPECT_EQ(Stone(0, 0), CELL_X);
    ClickAt({324, 324});
    EXPECT_EQ(Stone(19, 19), CELL_O);
    ClickAt({325, 100});
    ClickAt({100, 325});
    ClickAt({20, 5});  // (0, 0) is taken
    EXPECT_EQ(StoneCount(), 2);
    EXPECT_EQ(Flow().Current(), 0);

    MoveTo(CellCentre(3, 4));
    EXPECT_EQ(Flow().Cursor(), (CellPos{3, 4}));
    MoveTo({400, 100});
    MoveTo({325, 325});
    EXPECT_EQ(Flow().Cursor(), (CellPos{3, 4}));
    ClickAt(CellCentre(7, 8));
    EXPECT_EQ(Stone(7, 8), CELL_X);
}

// Five X by mouse win with the default name; the dialog is idle again.
TEST_F(DialogTest, WinByMouseNamesTheWinner) {
    Click(1009);
    for (int x = 0; x < 4; ++x) {
        ClickAt(CellCentre(x, 0));
        ClickAt(CellCentre(x, 1));
    }
    EXPECT_TRUE(messages.empty());
    ClickAt(CellCentre(4, 0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 111);
    EXPECT_EQ(messages[0].text, "Hráč \"Křížek\" je vítěz !");
    EXPECT_EQ(messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(Flow().Running(), 0);
    EXPECT_EQ(Button(1009)->text(), "Nová &hra");
    EXPECT_TRUE(Button(1011)->isEnabled());
    ClickAt(CellCentre(10, 10));
    EXPECT_EQ(StoneCount(), 9);  // no input after the game
}

// Player 2 starts and wins under a name typed into its box.
TEST_F(DialogTest, SecondPlayerStartsAndWinsUnderItsName) {
    Click(1012);
    Combo(1006)->setEditText("Ája");
    Click(1009);
    for (int y = 0; y < 5; ++y) {
        ClickAt(CellCentre(19, y));
        if (y < 4) {
            ClickAt(CellCentre(0, y));
        }
    }
    EXPECT_EQ(Stone(19, 0), CELL_O);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Hráč \"Ája\" je vítěz !");
}

// Arrow keys wrap around the edges; Enter plays the cursor cell and does nothing on a stone.
// Button 1009 has the focus throughout, and Enter never presses it during a game.
TEST_F(DialogTest, KeyboardPlayWrapsAround) {
    Click(1009);
    ASSERT_EQ(dlg->focusWidget(), Button(1009));
    Key(Qt::Key_Return);
    EXPECT_EQ(Stone(10, 10), CELL_X);
    Key(Qt::Key_Enter);  // O's turn begins on X's stone
    EXPECT_EQ(StoneCount(), 1);
    EXPECT_EQ(Flow().Current(), 1);

    for (int i = 0; i < 10; ++i) {
        Key(Qt::Key_Left);
    }
    EXPECT_EQ(Flow().Cursor(), (CellPos{0, 10}));
    Key(Qt::Key_Left);
    EXPECT_EQ(Flow().Cursor(), (CellPos{19, 10}));
    Key(Qt::Key_Right);
    EXPECT_EQ(Flow().Cursor(), (CellPos{0, 10}));
    for (int i = 0; i < 9; ++i) {
        Key(Qt::Key_Down);
    }
    EXPECT_EQ(Flow().Cursor(), (CellPos{0, 19}));
    Key(Qt::Key_Down);
    EXPECT_EQ(Flow().Cursor(), (CellPos{0, 0}));
    Key(Qt::Key_Up);
    EXPECT_EQ(Flow().Cursor(), (CellPos{0, 19}));
    Key(Qt::Key_Return);
    EXPECT_EQ(Stone(0, 19), CELL_O);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Flow().Running(), 1);
}

// While a game runs the board keys never reach a control: not the focused game button, and not a
// combo box or radio button even when sent straight to it; the cursor takes them instead.
TEST_F(DialogTest, BoardKeysBypassControlsDuringGame) {
    Click(1009);
    ASSERT_EQ(dlg->focusWidget(), Button(1009));
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_EQ(dlg->focusWidget(), Button(1009));
    QTest::keyClick(Button(1000), Qt::Key_Down);
    QTest::keyClick(Combo(1002), Qt::Key_Right);
    QTest::keyClick(Combo(1006), Qt::Key_Up);
    EXPECT_TRUE(Button(1000)->isChecked());
    EXPECT_FALSE(Button(1001)->isChecked());
    EXPECT_EQ(Combo(1002)->currentText(), "Křížek");
    EXPECT_EQ(Flow().Cursor(), (CellPos{11, 10}));
    QTest::keyClick(Combo(1002), Qt::Key_Return);
    EXPECT_EQ(Stone(11, 10), CELL_X);
    EXPECT_TRUE(dlg->isVisible());
}

// Enter idle does nothing; Esc and the close box ask message 110: No stays, Yes leaves.
TEST_F(DialogTest, EnterStaysEscAndCloseAsk) {
    Combo(1002)->setFocus();
    Key(Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Combo(1002)->count(), 0);  // the list is never filled

    answers = {MsgResult::No};
    Key(Qt::Key_Escape);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 110);
    EXPECT_EQ(messages[0].text, "Ukončit aplikaci ?");
    EXPECT_EQ(messages[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(dlg->isVisible());

    Click(1009);  // a running game is not asked about separately
    answers = {MsgResult::Yes};
    dlg->close();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
}

// An engine name that matches no file: message 109 shows it as typed; no game starts.
TEST_F(DialogTest, MissingEngineIsNamed) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "Nelze najit soubor AI ()."},
        {"nic*?.exe", "Nelze najit soubor AI (nic*?.exe)."},
    };
    for (const auto& [name, text] : cases) {
        messages.clear();
        SetEngine(1, name);
        Click(1009);
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0].id, 109);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(text));
        EXPECT_EQ(Flow().Running(), 0);
        EXPECT_EQ(Button(1009)->text(), "Nová &hra");
        EXPECT_TRUE(Button(1005)->isEnabled());
    }
}

// The real box: caption ApplicationName, warning icon, Czech button labels, modal; Zrušit keeps
// the game.
TEST_F(DialogTest, RealMessageBox) {
    dlg->SetMessageHandler({});
    Click(1009);
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList labels;
    bool modal = false;
    AnswerModal<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            labels << b->text();
        }
        modal = box->isModal() && box->parentWidget() == dlg.get();
        box->button(QMessageBox::Cancel)->click();
    });
    Button(1009)->click();
    EXPECT_EQ(caption, QCoreApplication::applicationName());
    EXPECT_EQ(icon, QMessageBox::Warning);
    labels.sort();
    EXPECT_EQ(labels, QStringList({"OK", "Zrušit"}));
    EXPECT_TRUE(modal);
    EXPECT_EQ(Flow().Running(), 1);
}

// Names in messages show exactly as typed: markup is text, not formatting (109 and 111 quote
// names the user typed).
TEST_F(DialogTest, MessageBoxShowsPlainText) {
    dlg->SetMessageHandler({});
    for (const int id : {109, 111}) {
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        AnswerModal<QMessageBox>([&](QMessageBox* box) {
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            shown = label != nullptr ? label->text() : QString();
            format = label != nullptr ? label->textFormat() : Qt::AutoText;
            box->button(QMessageBox::Ok)->click();
        });
        dlg->ShowMessage(id, "<b>Bob</b>", MsgButtons::Ok);
        EXPECT_EQ(shown, Texts::Format(id, "<b>Bob</b>")) << id;
        EXPECT_EQ(format, Qt::PlainText) << id;
    }
}

// A right-click outside the board opens the menu of "&O Programu...", "Čas na &tah..." and the
// sandbox's check item (no separator above them), whose first item opens the About box; a right-click on the board opens
// nothing.
TEST_F(DialogTest, AboutBoxFromContextMenu) {
    QMenu* menu = dlg->SystemMenu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(dlg->windowHandle(), Qt::RightButton, {}, {100, 100});
    EXPECT_FALSE(menu->isVisible());
    QTest::mouseClick(dlg->windowHandle(), Qt::RightButton, {}, {400, 300});
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "&O Programu...");
    EXPECT_EQ(actions[1]->text(), "Čas na &tah...");
    EXPECT_EQ(actions[2]->text(), "Spouštět AI v &izolaci");

    QString title;
    QSize size;
    QStringList texts;
    bool hasIcon = false;
    AnswerModal<CAboutBox>([&](CAboutBox* about) {
        title = about->windowTitle();
        size = about->size();
        for (QLabel* label : about->findChildren<QLabel*>()) {
            texts << label->text();
            hasIcon = hasIcon || !label->pixmap().isNull();
        }
        about->findChild<QPushButton*>()->click();
    });
    actions[0]->trigger();
    menu->hide();
    EXPECT_EQ(title, "About Quintor");
    EXPECT_EQ(size, QSize(353, 89));
    EXPECT_TRUE(texts.contains("Quintor Version 1.0"));
    EXPECT_TRUE(hasIcon);
    EXPECT_TRUE(dlg->isVisible());
}

// "Čas na tah..." opens the time-per-move box with the current seconds (5 at first), 1 to 30;
// OK takes a new number, "Zrušit" keeps the old one; a number over 30 cannot be typed.
TEST_F(DialogTest, MoveTimeFromContextMenu) {
    EXPECT_EQ(dlg->MoveSeconds(), 5);
    QAction* item = dlg->SystemMenu()->actions().at(1);
    struct Case {
        int typed;
        bool ok;
        int after;
    };
    for (const Case& c : {Case{12, true, 12}, Case{20, false, 12}, Case{35, true, 3}}) {
        int shown = 0;
        QString title;
        AnswerModal<CMoveTimeBox>([&](CMoveTimeBox* box) {
            shown = box->Seconds();
            title = box->windowTitle();
            box->SecondsBox()->selectAll();
            QTest::keyClicks(box->SecondsBox(), QString::number(c.typed));
            EXPECT_EQ(box->findChild<QPushButton*>(QString::number(kIdCancel))->text(), "Zrušit");
            box->findChild<QPushButton*>(QString::number(c.ok ? kIdOk : kIdCancel))->click();
        });
        const int before = dlg->MoveSeconds();
        item->trigger();
        EXPECT_EQ(shown, before);
        EXPECT_EQ(title, "Čas na tah");
        EXPECT_EQ(dlg->MoveSeconds(), c.after);
    }
}

// A long name left by the focus shows its end, the engine's file name, however it was typed.
TEST_F(DialogTest, NameBoxShowsTheTailWhenLeft) {
    const QString path = "line:/a/very/long/directory/of/engines/and/more/of/it/sample-line-engine";
    QLineEdit* edit = Combo(1002)->lineEdit();
    ASSERT_NE(edit, nullptr);
    Combo(1002)->setFocus();
    edit->setText(path);
    edit->home(true);  // End, Shift+Home: the cursor stands at the start of the selection
    ASSERT_EQ(edit->cursorPosition(), 0);
    Button(1004)->setFocus();
    Settle();
    EXPECT_EQ(edit->cursorPosition(), path.size());
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(Combo(1002)->currentText(), path);
}
