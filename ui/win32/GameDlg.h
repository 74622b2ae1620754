#pragma once

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "game/GameFlow.h"
#include "game/GameHost.h"
#include "ui/shared/BoardInput.h"
#include "ui/shared/WindowHost.h"

namespace quintor::ui {

// The main dialog on Windows (template IDD_MAIN): the board on the left, painted tile by tile
// from the strip IDB_TILES straight onto the client area, the players' settings on the right. It
// is the Win32 half of the game's window host (ui/shared/WindowHost.h), as the Qt window is on
// Linux. Run() shows it and returns when the user has confirmed leaving.
class CGameDlg : public WindowHost {
  public:
    explicit CGameDlg(std::string exchangeDir);
    ~CGameDlg() override;
    CGameDlg(const CGameDlg&) = delete;
    CGameDlg& operator=(const CGameDlg&) = delete;

    void Run();

    // GameHost and GameView
    bool ReadSettings(std::array<game::PlayerSlot, 2>& players) override;
    game::MsgResult ShowMessage(int id, const std::string& arg, game::MsgButtons buttons) override;
    void MoveCursor(int force) override;
    void InvalidateBoard() override;

  protected:
    // WindowHost: the waits, through the thread's message queue
    void ShowWaitCursor(bool waiting) override;
    void PumpPaints() override;
    std::unique_ptr<InputHold> HoldInput() override;
    // WindowHost: the dialog's controls by id, which are the resource script's
    void EnableControl(int id, bool enable) override;
    void SetControlText(int id, const std::string& text) override;
    void FocusControl(int id) override;
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;

  private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    bool PreTranslate(MSG& msg);

    void InitDialog();
    void ExchangeToControls();
    void MakeRoomForBoard();
    void OnPaint();
    void DrawBoard(HDC dc);
    void InvalidateCell(game::CellPos cell);
    void OnCommand(int id);
    void OnKeyDown(WPARAM key);
    void OnCancel();
    // "Čas na tah..." of the system menu: the time-per-move box; OK takes its number.
    void ShowMoveTime();

    HWND m_hwnd = nullptr;
    BoardInput m_input{Flow(), BoardGeometry{}};
    HIMAGELIST m_tiles = nullptr;
    HICON m_icon = nullptr;
    HICON m_smallIcon = nullptr;
    bool m_done = false;
};

}  // namespace quintor::ui
