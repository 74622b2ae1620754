/*
 * Runs the main window: it carries user input to the game flow and the flow's effects back to the
 * widgets. Clicks on controls run handlers that drive the flow, while mouse and board keys go
 * through m_input, which works on the same flow and board geometry. The flow in turn reads the
 * settings, shows messages and asks for repaints through the overrides here. Repaints are only
 * marked; paintEvent later draws the board from the flow's state at that moment. The controls have
 * to exist before anything looks them up by id, so InitDialog comes before ConnectHandlers.
 */
#include "ui/GameDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <optional>

#include "res/Resources.h"
#include "ui/AboutBox.h"
#include "ui/DialogTemplate.h"
#include "ui/MoveTimeBox.h"
#include "ui/MsgBox.h"
#include "ui/PaintPump.h"
#include "ui/Texts.h"
#include "ui/shared/ControlIds.h"

namespace quintor::ui {

namespace {

// The board key of `e`, if it is one.
std::optional<BoardKey> BoardKeyOf(const QKeyEvent& e) {
    // Alt combinations are not board keys, so they keep their usual meaning in Qt, such as
    // Alt+Down opening a combo box.
    if ((e.modifiers() & Qt::AltModifier) != 0) {
        return std::nullopt;
    }
    switch (e.key()) {
        case Qt::Key_Up:
            return BoardKey::Up;
        case Qt::Key_Down:
            return BoardKey::Down;
        case Qt::Key_Left:
            return BoardKey::Left;
        case Qt::Key_Right:
            return BoardKey::Right;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return BoardKey::Enter;
        default:
            return std::nullopt;
    }
}

}  // namespace

CGameDlg::CGameDlg(std::string exchangeDir, engine::EngineTiming timing, QWidget* parent)
    : QDialog(parent), WindowHost(std::move(exchangeDir), timing) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The board is drawn tile by tile over what is there; only the rest is filled.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held, and hovering over the
    // board would go unnoticed.
    setMouseTracking(true);
    InitDialog();
    ConnectHandlers();
    // Installed on the application, the filter sees a key before the focused control does; a key
    // press goes to that control first, not to the dialog.
    qApp->installEventFilter(this);
}

CGameDlg::~CGameDlg() {
    // Taken out while the members still exist, since eventFilter uses the flow and m_input.
    qApp->removeEventFilter(this);
}

void CGameDlg::InitDialog() {
    m_controls = MainDialogTemplate().CreateControls(*this);
    // Fills the controls from the flow's player slots, so the window opens with the settings the
    // flow starts from.
    DoDataExchange(Flow().Players(), Exchange::ToControls);
    AddMenuItems();
    setWindowIcon(res::AppIcon());
    m_view.LoadTiles();
    Flow().Reset();
    update(m_view.Rect());
    // Moves the controls from their template positions, so it has to follow CreateControls and run
    // just once; a second run would shift them again.
    MakeRoomForBoard();
    UpdateControls();
    Control(kIdPlayer1Starts)->setFocus();
}

void CGameDlg::AddMenuItems() {
    m_systemMenu = new QMenu(this);
    m_systemMenu->setObjectName(QStringLiteral("systemMenu"));
    // The system menu's separator set the items apart from the window commands above them; this
    // menu holds only ours, so it has nothing to set apart.
    if (const QString text = Texts::Load(game::IDS_ABOUT); !text.isEmpty()) {
        QAction* about = m_systemMenu->addAction(text);
        connect(about, &QAction::triggered, this, &CGameDlg::ShowAbout);
    }
    QAction* moveTime = m_systemMenu->addAction(QString::fromUtf8(kMoveTimeItem));
    connect(moveTime, &QAction::triggered, this, &CGameDlg::ShowMoveTime);
}

// Widens the client area by the board and moves every control right by as much.
void CGameDlg::MakeRoomForBoard() {
    const int shift = m_view.Geometry().ControlsShift();
    QSize client = MainDialogTemplate().ClientSize();
    client.rwidth() += shift;
    // The taller of the two wins: the template's own height or the height the board needs.
    client.setHeight(std::max(client.height(), m_view.Geometry().MinClientHeight()));
    setFixedSize(client);
    for (int id = kFirstControlId; id <= kLastControlId; ++id) {
        // Ids in the range that have no control are passed over.
        if (QWidget* control = Control(id)) {
            control->move(control->x() + shift, control->y());
        }
    }
}

void CGameDlg::ConnectHandlers() {
    auto clicked = [this](int id, auto handler) {
        // clicked() comes from the user, not from setChecked(), so the flow can set boxes and
        // radio buttons through SetChecked without setting off these handlers.
        connect(ControlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    clicked(kIdGameButton, [this] { OnGameButton(); });
    // Each of the two boxes passes its own id first and the other player's second.
    clicked(kIdPlayer1Starts, [this] { OnStartsClicked(kIdPlayer1Starts, kIdPlayer2Starts); });
    clicked(kIdPlayer2Starts, [this] { OnStartsClicked(kIdPlayer2Starts, kIdPlayer1Starts); });
    clicked(kIdContinue, [this] { Flow().ContinueGame(); });
    for (int id : {kIdPlayer1Human, kIdPlayer1Engine, kIdPlayer2Human, kIdPlayer2Engine}) {
        clicked(id, [this] { OnPlayerKindClicked(); });
    }
}

// An unknown id gives nullptr, and ControlAs also gives nullptr when the control is of another
// type.
QWidget* CGameDlg::Control(int id) const {
    const auto it = m_controls.find(id);
    return it != m_controls.end() ? it->second : nullptr;
}

// ---- Data exchange

void CGameDlg::DoDataExchange(std::array<game::PlayerSlot, 2>& players, Exchange dir) {
    ExchangeText(kIdPlayer1Name, players[0].name, dir);
    ExchangeCheck(kIdPlayer1Starts, players[0].starts, dir);
    // A radio group is named by its first button and exchanged as an index, so isEngine is 0 when
    // the Human button is the checked one.
    ExchangeRadio(kIdPlayer1Human, players[0].isEngine, dir);
    ExchangeText(kIdPlayer2Name, players[1].name, dir);
    ExchangeCheck(kIdPlayer2Starts, players[1].starts, dir);
    ExchangeRadio(kIdPlayer2Human, players[1].isEngine, dir);
}

void CGameDlg::ExchangeText(int id, std::string& value, Exchange dir) {
    auto* combo = ControlAs<QComboBox>(id);
    if (dir == Exchange::FromControls) {
        value = combo->currentText().toStdString();
        return;
    }
    const QString text = QString::fromStdString(value);
    // An entry matches when it begins with the text, whatever the case: "Ann" selects an entry
    // "Anna", and the box then shows the longer name.
    if (const int found = combo->findText(text, Qt::MatchStartsWith); found >= 0) {
        combo->setCurrentIndex(found);
    } else {
        // Shows the text in the edit line without adding it to the list; this works because
        // CreateControl makes the combo box editable.
        combo->setEditText(text);
    }
}

void CGameDlg::ExchangeCheck(int id, int& value, Exchange dir) {
    auto* box = ControlAs<QAbstractButton>(id);
    if (dir == Exchange::FromControls) {
        value = box->isChecked() ? 1 : 0;
    } else {
        box->setChecked(value != 0);
    }
}

void CGameDlg::ExchangeRadio(int firstId, int& value, Exchange dir) {
    const std::vector<int> group = MainDialogTemplate().RadioGroup(firstId);
    if (dir == Exchange::FromControls) {
        // Stays -1 when no button of the group is checked.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (IsChecked(group[i])) {
                value = static_cast<int>(i);
            }
        }
        return;
    }
    for (size_t i = 0; i < group.size(); ++i) {
        // An exclusive group ignores setChecked(false) on its checked button. With value 1 and
        // button 0 on, the first step changes nothing and the second switches button 1 on, which
        // switches button 0 off. A value outside the group leaves the checked button as it was.
        ControlAs<QAbstractButton>(group[i])->setChecked(static_cast<int>(i) == value);
    }
}

// ---- Control handlers

void CGameDlg::ShowAbout() {
    CAboutBox about(this);
    about.exec();
}

void CGameDlg::ShowMoveTime() {
    CMoveTimeBox box(MoveSeconds(), this);
    // exec() waits until the box closes; with any result but Accepted the old number stays.
    if (box.exec() == QDialog::Accepted) {
        SetMoveSeconds(box.Seconds());
    }
}

void CGameDlg::accept() {}

// QDialog sends both Esc and the close box here. If the base call is skipped, the dialog stays
// visible and QDialog ignores the close event.
void CGameDlg::reject() {
    if (ConfirmQuit()) {
        QDialog::reject();
    }
}

// ---- GameHost and GameView

bool CGameDlg::ReadSettings(std::array<game::PlayerSlot, 2>& players) {
    // Takes name, starts and isEngine of both players from the controls as they stand now; this
    // cannot fail, hence the constant result.
    DoDataExchange(players, Exchange::FromControls);
    return true;
}

game::MsgResult CGameDlg::ShowMessage(int id, const std::string& arg, game::MsgButtons buttons) {
    const QString text = Texts::Format(id, QString::fromStdString(arg));
    // The text is finished before the handler is asked, so a handler sees just what the real box
    // would show.
    if (m_messageHandler) {
        return m_messageHandler(id, text, buttons);
    }
    return MsgBox::Show(this, text, buttons);
}

void CGameDlg::MoveCursor(int force) {
    // m_input picks the cells that need repainting and hands each one to the lambda.
    m_input.RepaintRaisedCell(force, [this](game::CellPos c) { InvalidateCell(c); });
}

void CGameDlg::InvalidateCell(game::CellPos c) {
    // update() only marks the area; Qt merges the marked areas and paints them later, so several
    // changes in a row can end in one paint.
    update(m_view.InvalidateRect(c));
}

void CGameDlg::InvalidateBoard() {
    // Marks the whole client area, not only the board.
    update();
}

// ---- WindowHost

bool CGameDlg::IsChecked(int id) const {
    const auto* button = ControlAs<QAbstractButton>(id);
    // A missing control, or one that is not a button, counts as unchecked; the setters below need
    // an id whose control exists.
    return button != nullptr && button->isChecked();
}

void CGameDlg::SetChecked(int id, bool checked) {
    ControlAs<QAbstractButton>(id)->setChecked(checked);
}

void CGameDlg::EnableControl(int id, bool enable) {
    Control(id)->setEnabled(enable);
}

void CGameDlg::SetControlText(int id, const std::string& text) {
    ControlAs<QAbstractButton>(id)->setText(QString::fromStdString(text));
}

void CGameDlg::FocusControl(int id) {
    Control(id)->setFocus();
}

void CGameDlg::ShowWaitCursor(bool waiting) {
    if (waiting) {
        // Qt keeps override cursors on a stack, so each call with true needs its own call with
        // false.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

// Only paints run here, ours and the window system's (an uncovered board is drawn again): input,
// button and close requests wait in their queues until the turn chain stops.
void CGameDlg::PumpPaints() {
    PaintPump::Run();
}

std::unique_ptr<InputHold> CGameDlg::HoldInput() {
    return std::make_unique<PaintPump::HeldInput>();
}

// ---- Board view and input

void CGameDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // With WA_OpaquePaintEvent Qt does not fill the background, so what lies outside the board
    // would keep old pixels without this. The board is left out because its cells are painted
    // next.
    for (const QRect& r : event->region() - m_view.Rect()) {
        painter.fillRect(r, palette().window());
    }
    m_view.Paint(painter, event->region(), Flow());
}

// While a game runs the board keys go to the board, whichever control of this dialog has the
// focus; otherwise the controls keep them.
bool CGameDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || Flow().Running() == 0) {
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(watched);
    const auto key = BoardKeyOf(*static_cast<QKeyEvent*>(event));
    // Message boxes, the other dialogs and an open combo box list are windows of their own, so
    // their arrows and Enter pass through. The filter also sees a key on its way to the native
    // window object, which is no QWidget, so one press counts once.
    if (widget == nullptr || widget->window() != this || !key) {
        return false;
    }
    OnBoardKey(*key);
    // Ends the event here; otherwise Enter could also press a button and an arrow could also move
    // the focus or change a radio button.
    return true;
}

void CGameDlg::keyPressEvent(QKeyEvent* event) {
    if (const auto key = BoardKeyOf(*event); Flow().Running() == 1 && key) {
        OnBoardKey(*key);
        return;
    }
    // QDialog turns Esc into reject() and Enter into a click on the default button.
    QDialog::keyPressEvent(event);
}

void CGameDlg::OnBoardKey(BoardKey key) {
    // The key is handled first, so that MoveCursor repaints for the state it leaves behind.
    m_input.PressKey(key);
    MoveCursor(0);
}

void CGameDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Positions are in the dialog's client pixels, the same ones the board geometry uses, so no
    // conversion is needed.
    if (m_input.Hover(p.x(), p.y())) {
        MoveCursor(0);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CGameDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The button is tested first, so other buttons never reach Click; a click it does not take
    // goes on to QDialog.
    if (event->button() == Qt::LeftButton && m_input.Click(p.x(), p.y())) {
        return;
    }
    QDialog::mousePressEvent(event);
}

void CGameDlg::contextMenuEvent(QContextMenuEvent* event) {
    if (m_systemMenu == nullptr || m_view.Rect().contains(event->pos())) {
        event->ignore();
        return;
    }
    // popup() returns at once; the menu can stay open after this handler because the dialog owns
    // it.
    m_systemMenu->popup(event->globalPos());
}

}  // namespace quintor::ui
