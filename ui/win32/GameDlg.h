#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "engine/WindowEngines.h"
#include "game/GameFlow.h"
#include "game/GameHost.h"
#include "ui/shared/BoardInput.h"
#include "ui/shared/MoveTime.h"

namespace quintor::ui {

// The main dialog on Windows (template IDD_MAIN): the board on the left, painted tile by tile
// from the strip IDB_TILES straight onto the client area, the players' settings on the right. It
// hosts the game flow as the Qt window does on Linux. Run() shows it and returns when the user
// has confirmed leaving.
class CGameDlg : public game::GameHost {
  public:
    explicit CGameDlg(std::string exchangeDir);
    ~CGameDlg() override;
    CGameDlg(const CGameDlg&) = delete;
    CGameDlg& operator=(const CGameDlg&) = delete;

    void Run();

    // The seconds a line engine may think per move (ui/shared/MoveTime.h), from the next game on;
    // a number out of range sets the default.
    void SetMoveSeconds(int seconds) { m_moveSeconds = ValidMoveSeconds(seconds); }
    int MoveSeconds() const { return m_moveSeconds; }

    // GameHost
    bool ReadSettings(std::array<game::PlayerSlot, 2>& players) override;
    bool ResolveEngines(std::array<game::PlayerSlot, 2>& players) override;
    void RunEngineTurn() override;
    void GameEnded(const game::GameOutcome& outcome) override;
    void FlushPaint() override;
    game::MsgResult ShowMessage(int id, const std::string& arg, game::MsgButtons buttons) override;
    void UpdateControls() override;
    void MoveCursor(int force) override;
    void InvalidateBoard() override;
    bool IsSingleStepChecked() override;
    void EnableContinue(bool enable) override;
    void FocusContinue() override;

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
    void UpdateSingleStep();
    bool Checked(int id) const;

    HWND m_hwnd = nullptr;
    game::GameFlow m_flow{*this};
    engine::WindowEngines m_engines;
    int m_moveSeconds = kMoveSecondsDefault;
    BoardInput m_input{m_flow, BoardGeometry{}};
    HIMAGELIST m_tiles = nullptr;
    HICON m_icon = nullptr;
    HICON m_smallIcon = nullptr;
    bool m_done = false;
};

}  // namespace quintor::ui
