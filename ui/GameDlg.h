#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/EngineTiming.h"
#include "game/GameFlow.h"
#include "game/GameHost.h"
#include "ui/BoardView.h"
#include "ui/PaintPump.h"
#include "ui/shared/BoardInput.h"
#include "ui/shared/WindowHost.h"

class QMenu;

namespace quintor::ui {

// The program's only window: the board on the left, the two players' settings and the game
// buttons on the right (template 102, widened by the board). It is the Qt half of the game's
// window host (ui/shared/WindowHost.h): the flow's operations run from its buttons, mouse and
// keys, and every effect of the flow on the window goes through the operations below.
//
// Controls are found by their ids 1000 to 1014 (Control(id), or by objectName).
class CGameDlg : public QDialog, public WindowHost {
    Q_OBJECT
  public:
    // @param exchangeDir the engines' exchange directory, ending with a path separator
    explicit CGameDlg(std::string exchangeDir, engine::EngineTiming timing = {},
                      QWidget* parent = nullptr);
    ~CGameDlg() override;

    // Control `id` of the template, or nullptr.
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }

    const BoardView& View() const { return m_view; }
    // The menu a right-click outside the board opens (our stand-in for the system menu): the
    // About item (text 101, left out when that is missing), then "Čas na tah...".
    QMenu* SystemMenu() const { return m_systemMenu; }

    // Replaces the message box: `handler` gets the message id, its finished text and the button
    // set, and returns the button "pressed". An empty handler restores the real box.
    using MessageHandler =
        std::function<game::MsgResult(int id, const QString& text, game::MsgButtons)>;
    void SetMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }

    // GameHost and GameView
    bool ReadSettings(std::array<game::PlayerSlot, 2>& players) override;
    game::MsgResult ShowMessage(int id, const std::string& arg, game::MsgButtons buttons) override;
    void MoveCursor(int force) override;
    void InvalidateBoard() override;

    // Marks the InvalidateRect of cell `c` for repainting, without erasing.
    void InvalidateCell(game::CellPos c);

  public slots:
    // Enter on a control that does not take it: the dialog stays open.
    void accept() override;
    // Esc, the close box: asks message 110; Yes ends the line engines and the dialog, No changes
    // nothing.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // WindowHost: the controls, found by id
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    void EnableControl(int id, bool enable) override;
    void SetControlText(int id, const std::string& text) override;
    void FocusControl(int id) override;
    // WindowHost: the waits, through Qt's event loop
    void ShowWaitCursor(bool waiting) override;
    void PumpPaints() override;
    std::unique_ptr<InputHold> HoldInput() override;

  private:
    enum class Exchange { ToControls, FromControls };

    void InitDialog();
    void AddMenuItems();
    void MakeRoomForBoard();
    void ConnectHandlers();

    // Dialog data exchange: the six pairs of controls and player fields, in either direction.
    void DoDataExchange(std::array<game::PlayerSlot, 2>& players, Exchange dir);
    void ExchangeText(int id, std::string& value, Exchange dir);
    void ExchangeCheck(int id, int& value, Exchange dir);
    void ExchangeRadio(int firstId, int& value, Exchange dir);

    // A board key (arrows, Enter) while a game runs.
    void OnBoardKey(BoardKey key);
    void ShowAbout();
    // "Čas na tah...": the time-per-move box; OK takes its number.
    void ShowMoveTime();

    BoardView m_view;
    BoardInput m_input{Flow(), m_view.Geometry()};
    std::map<int, QWidget*> m_controls;  // owned by the dialog as its children
    QMenu* m_systemMenu = nullptr;       // owned by the dialog as its child
    MessageHandler m_messageHandler;
};

}  // namespace quintor::ui
