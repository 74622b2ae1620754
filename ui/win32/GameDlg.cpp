#include "ui/win32/GameDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/EngineTiming.h"
#include "game/StringId.h"
#include "game/StringTable.h"
#include "game/Version.h"
#include "platform/System.h"
#include "platform/win32/WideText.h"
#include "res/TileStrip.h"
#include "ui/shared/BoardTiles.h"
#include "ui/win32/resource.h"

namespace quintor::ui {

namespace {

constexpr UINT kCmdAbout = 16;     // the About item of the system menu
constexpr UINT kCmdMoveTime = 32;  // its "Čas na tah..." item

RECT ToRect(const PixelRect& r) {
    return {r.left, r.top, r.left + r.width, r.top + r.height};
}

// The board key of virtual key `key`, if it is one.
std::optional<BoardKey> BoardKeyOf(WPARAM key) {
    switch (key) {
        case VK_LEFT:
            return BoardKey::Left;
        case VK_RIGHT:
            return BoardKey::Right;
        case VK_UP:
            return BoardKey::Up;
        case VK_DOWN:
            return BoardKey::Down;
        case VK_RETURN:
            return BoardKey::Enter;
        default:
            return std::nullopt;
    }
}

HINSTANCE Instance() {
    return GetModuleHandleW(nullptr);
}

std::wstring Text(int id) {
    return platform::WideText::FromUtf8(game::StringTable::Text(id));
}

std::wstring Format(int id, const std::string& arg) {
    return platform::WideText::FromUtf8(game::StringTable::Format(id, arg));
}

// The mouse and keyboard messages waiting for this thread's windows, taken out of the queue in
// the order they came and posted again when the hold ends. A click on a caption's close box comes
// back as the close command it starts; other clicks outside a window's client area would start
// tracking a mouse that is no longer pressed, and are dropped.
class HeldInput : public InputHold {
  public:
    HeldInput() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
            const bool nonClient =
                msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCXBUTTONDBLCLK;
            if (msg.message == WM_NCLBUTTONDOWN && msg.wParam == HTCLOSE) {
                m_held.push_back({msg.hwnd, WM_SYSCOMMAND, SC_CLOSE, msg.lParam});
            } else if (!nonClient) {
                m_held.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
            }
        }
    }
    ~HeldInput() override {
        for (const Held& m : m_held) {
            PostMessageW(m.hwnd, m.message, m.wParam, m.lParam);
        }
    }
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

  private:
    struct Held {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Held> m_held;
};

std::string ControlText(HWND dlg, int id) {
    HWND control = GetDlgItem(dlg, id);
    std::wstring text(GetWindowTextLengthW(control) + 1, L'\0');
    text.resize(GetWindowTextW(control, text.data(), static_cast<int>(text.size())));
    return platform::WideText::ToUtf8(text);
}

// Index of the checked button of the radio pair starting at `first`; -1 if none is checked.
int RadioIndex(HWND dlg, int first) {
    for (int i = 0; i < 2; ++i) {
        if (IsDlgButtonChecked(dlg, first + i) == BST_CHECKED) {
            return i;
        }
    }
    return -1;
}

// Puts `box` over the middle of its owner, kept inside the owner's monitor's work area. (A
// popup template at 0, 0 would open over the owner's caption.)
void CenterOnOwner(HWND box) {
    HWND owner = GetWindow(box, GW_OWNER);
    RECT outer;
    RECT inner;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (owner == nullptr || !GetWindowRect(owner, &outer) || !GetWindowRect(box, &inner) ||
        !GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    const RECT& work = monitor.rcWork;
    const LONG width = inner.right - inner.left;
    const LONG height = inner.bottom - inner.top;
    LONG x = (outer.left + outer.right - width) / 2;
    LONG y = (outer.top + outer.bottom - height) / 2;
    x = std::max(work.left, std::min(x, work.right - width));
    y = std::max(work.top, std::min(y, work.bottom - height));
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The About box, over the middle of the main window: OK or Esc closes it.
INT_PTR CALLBACK AboutProc(HWND box, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetDlgItemTextW(box, IDC_ABOUT_VERSION,
                        platform::WideText::FromUtf8(game::kQuintorVersionLine).c_str());
        CenterOnOwner(box);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(box, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The time-per-move box; `lParam` points to the seconds, which OK replaces by a number from 1 to
// 30. Another number keeps the box open.
INT_PTR CALLBACK MoveTimeProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        SetDlgItemInt(box, IDC_MOVE_SECONDS, *reinterpret_cast<int*>(lParam), FALSE);
        SendDlgItemMessageW(box, IDC_MOVE_SECONDS, EM_LIMITTEXT, 2, 0);
        SendDlgItemMessageW(box, IDC_MOVE_SECONDS, EM_SETSEL, 0, -1);
        CenterOnOwner(box);
        SetFocus(GetDlgItem(box, IDC_MOVE_SECONDS));
        return FALSE;  // the focus is set
    }
    if (msg != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) {
        return FALSE;
    }
    if (LOWORD(wParam) == IDOK) {
        BOOL read = FALSE;
        const int seconds = static_cast<int>(GetDlgItemInt(box, IDC_MOVE_SECONDS, &read, FALSE));
        if (!read || seconds < kMoveSecondsMin || seconds > kMoveSecondsMax) {
            MessageBeep(MB_ICONWARNING);
            SetFocus(GetDlgItem(box, IDC_MOVE_SECONDS));
            SendDlgItemMessageW(box, IDC_MOVE_SECONDS, EM_SETSEL, 0, -1);
            return TRUE;
        }
        *reinterpret_cast<int*>(GetWindowLongPtrW(box, DWLP_USER)) = seconds;
    }
    EndDialog(box, LOWORD(wParam));
    return TRUE;
}

}  // namespace

CGameDlg::CGameDlg(std::string exchangeDir) : WindowHost(std::move(exchangeDir)) {
    m_icon = static_cast<HICON>(
        LoadImageW(Instance(), MAKEINTRESOURCEW(IDI_APPICON), IMAGE_ICON, 32, 32, 0));
    m_smallIcon = static_cast<HICON>(
        LoadImageW(Instance(), MAKEINTRESOURCEW(IDI_APPICON), IMAGE_ICON, 16, 16, 0));
}

CGameDlg::~CGameDlg() {
    if (m_hwnd != nullptr) {
        DestroyWindow(m_hwnd);
    }
    if (m_tiles != nullptr) {
        ImageList_Destroy(m_tiles);
    }
}

// A modeless dialog with a loop of its own, so keys can be taken from the controls while a game
// runs (PreTranslate) before the dialog's keyboard navigation sees them.
void CGameDlg::Run() {
    m_hwnd = CreateDialogParamW(Instance(), MAKEINTRESOURCEW(IDD_MAIN), nullptr, DialogProc,
                                reinterpret_cast<LPARAM>(this));
    if (m_hwnd == nullptr) {
        return;
    }
    ShowWindow(m_hwnd, SW_SHOW);
    MSG msg;
    while (!m_done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
}

// True when the message was dealt with. While a game runs, the arrows and Enter go to the dialog
// itself, whichever control has the focus; everything else gets the dialog's navigation.
bool CGameDlg::PreTranslate(MSG& msg) {
    if (Flow().Running() == 1 && msg.message == WM_KEYDOWN && BoardKeyOf(msg.wParam)) {
        msg.hwnd = m_hwnd;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        return true;
    }
    return IsDialogMessageW(m_hwnd, &msg) != 0;
}

INT_PTR CALLBACK CGameDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CGameDlg*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->m_hwnd = hwnd;
        self->InitDialog();
        return TRUE;
    }
    auto* self = reinterpret_cast<CGameDlg*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return self != nullptr ? self->Handle(msg, wParam, lParam) : FALSE;
}

INT_PTR CGameDlg::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The mouse's client pixel.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (msg) {
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == kCmdAbout) {
                DialogBoxW(Instance(), MAKEINTRESOURCEW(IDD_ABOUT), m_hwnd, AboutProc);
                return TRUE;
            }
            if ((wParam & 0xFFF0) == kCmdMoveTime) {
                ShowMoveTime();
                return TRUE;
            }
            return FALSE;
        case WM_PAINT:
            OnPaint();
            return TRUE;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(m_icon);
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                OnCommand(LOWORD(wParam));
            }
            return TRUE;
        case WM_KEYDOWN:
            OnKeyDown(wParam);
            return TRUE;
        case WM_MOUSEMOVE:
            if (!m_input.Hover(x, y)) {
                return FALSE;
            }
            MoveCursor(0);
            return TRUE;
        case WM_LBUTTONDOWN:
            return m_input.Click(x, y) ? TRUE : FALSE;
        default:
            return FALSE;
    }
}

void CGameDlg::InitDialog() {
    ExchangeToControls();
    const std::wstring about = Text(game::IDS_ABOUT);
    HMENU menu = GetSystemMenu(m_hwnd, FALSE);
    if (menu != nullptr) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        if (!about.empty()) {
            AppendMenuW(menu, MF_STRING, kCmdAbout, about.c_str());
        }
        AppendMenuW(menu, MF_STRING, kCmdMoveTime,
                    platform::WideText::FromUtf8(kMoveTimeItem).c_str());
    }
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
    m_tiles = ImageList_LoadImageW(Instance(), MAKEINTRESOURCEW(IDB_TILES), res::kTileSize, 1,
                                   RGB(0, 0, 0), IMAGE_BITMAP, 0);
    Flow().Reset();
    const RECT board = ToRect(m_input.Geometry().Rect());
    InvalidateRect(m_hwnd, &board, TRUE);
    MakeRoomForBoard();
    UpdateControls();
}

// The defaults of both players into the controls.
void CGameDlg::ExchangeToControls() {
    const auto& players = Flow().Players();
    const int ids[2][3] = {{IDC_P1_NAME, IDC_P1_STARTS, IDC_P1_HUMAN},
                           {IDC_P2_NAME, IDC_P2_STARTS, IDC_P2_HUMAN}};
    for (int i = 0; i < 2; ++i) {
        SetDlgItemTextW(m_hwnd, ids[i][0], platform::WideText::FromUtf8(players[i].name).c_str());
        CheckDlgButton(m_hwnd, ids[i][1], players[i].starts == 1 ? BST_CHECKED : BST_UNCHECKED);
        for (int k = 0; k < 2; ++k) {
            CheckDlgButton(m_hwnd, ids[i][2] + k,
                           players[i].isEngine == k ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// Widens the client area by the board and moves every control to the right of it.
void CGameDlg::MakeRoomForBoard() {
    RECT client;
    GetClientRect(m_hwnd, &client);
    const BoardGeometry& geometry = m_input.Geometry();
    client.right += geometry.ControlsShift();
    if (client.bottom - client.top < geometry.MinClientHeight()) {
        client.bottom = client.top + geometry.MinClientHeight();
    }
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE)));
    SetWindowPos(m_hwnd, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    for (int id = IDC_P1_HUMAN; id <= IDC_P2_GROUP; ++id) {
        HWND control = GetDlgItem(m_hwnd, id);
        if (control == nullptr) {
            continue;
        }
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(control, nullptr, r.left + geometry.ControlsShift(), r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        InvalidateRect(control, nullptr, TRUE);
    }
}

void CGameDlg::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (IsIconic(m_hwnd)) {
        SendMessageW(m_hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        RECT client;
        GetClientRect(m_hwnd, &client);
        DrawIcon(dc, (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2,
                 (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2, m_icon);
    } else {
        DrawBoard(dc);
    }
    EndPaint(m_hwnd, &ps);
}

// All 400 tiles; while a human is to move, the cursor cell is raised.
void CGameDlg::DrawBoard(HDC dc) {
    for (int y = 0; y < game::BOARD_SIZE; ++y) {
        for (int x = 0; x < game::BOARD_SIZE; ++x) {
            const PixelRect cell = m_input.Geometry().CellRect({x, y});
            ImageList_Draw(m_tiles, BoardTiles::TileAt(Flow(), {x, y}), dc, cell.left, cell.top,
                           ILD_NORMAL);
        }
    }
}

void CGameDlg::InvalidateCell(game::CellPos cell) {
    const RECT r = ToRect(m_input.Geometry().InvalidateRect(cell));
    InvalidateRect(m_hwnd, &r, FALSE);
}

void CGameDlg::OnCommand(int id) {
    switch (id) {
        case IDOK:  // Enter on a control that does not take it: the dialog stays.
            break;
        case IDCANCEL:
            OnCancel();
            break;
        case IDC_GAME:
            OnGameButton();
            break;
        case IDC_CONTINUE:
            Flow().ContinueGame();
            break;
        case IDC_P1_STARTS:
        case IDC_P2_STARTS:
            OnStartsClicked(id, id == IDC_P1_STARTS ? IDC_P2_STARTS : IDC_P1_STARTS);
            break;
        case IDC_P1_HUMAN:
        case IDC_P1_ENGINE:
        case IDC_P2_HUMAN:
        case IDC_P2_ENGINE:
            OnPlayerKindClicked();
            break;
        default:
            break;
    }
}

// A key the dialog itself gets: a board key goes to the board; any other key only while the board
// takes no input, and then it just repaints a moved raised cell.
void CGameDlg::OnKeyDown(WPARAM key) {
    const std::optional<BoardKey> boardKey = BoardKeyOf(key);
    if (!boardKey && BoardInput::TakesInput(Flow())) {
        return;
    }
    if (boardKey) {
        m_input.PressKey(*boardKey);
    }
    MoveCursor(0);
}

// Esc, the close box or Close on the system menu: leave after a Yes.
void CGameDlg::OnCancel() {
    if (ConfirmQuit()) {
        m_done = true;
        PostMessageW(nullptr, WM_NULL, 0, 0);
    }
}

void CGameDlg::ShowMoveTime() {
    int seconds = MoveSeconds();
    if (DialogBoxParamW(Instance(), MAKEINTRESOURCEW(IDD_MOVE_TIME), m_hwnd, MoveTimeProc,
                        reinterpret_cast<LPARAM>(&seconds)) == IDOK) {
        SetMoveSeconds(seconds);
    }
}

bool CGameDlg::ReadSettings(std::array<game::PlayerSlot, 2>& players) {
    players[0].name = ControlText(m_hwnd, IDC_P1_NAME);
    players[0].starts = IsChecked(IDC_P1_STARTS) ? 1 : 0;
    players[0].isEngine = RadioIndex(m_hwnd, IDC_P1_HUMAN);
    players[1].name = ControlText(m_hwnd, IDC_P2_NAME);
    players[1].starts = IsChecked(IDC_P2_STARTS) ? 1 : 0;
    players[1].isEngine = RadioIndex(m_hwnd, IDC_P2_HUMAN);
    return true;
}

game::MsgResult CGameDlg::ShowMessage(int id, const std::string& arg, game::MsgButtons buttons) {
    const std::wstring caption = platform::WideText::FromUtf8(platform::System::ApplicationName());
    UINT type = MB_ICONWARNING;
    switch (buttons) {
        case game::MsgButtons::Ok:
            type |= MB_OK;
            break;
        case game::MsgButtons::OkCancel:
            type |= MB_OKCANCEL;
            break;
        case game::MsgButtons::YesNo:
            type |= MB_YESNO;
            break;
    }
    switch (MessageBoxW(m_hwnd, Format(id, arg).c_str(), caption.c_str(), type)) {
        case IDCANCEL:
            return game::MsgResult::Cancel;
        case IDYES:
            return game::MsgResult::Yes;
        case IDNO:
            return game::MsgResult::No;
        default:
            return game::MsgResult::Ok;
    }
}

void CGameDlg::MoveCursor(int force) {
    m_input.RepaintRaisedCell(force, [this](game::CellPos c) { InvalidateCell(c); });
}

void CGameDlg::InvalidateBoard() {
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

bool CGameDlg::IsChecked(int id) const {
    return IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED;
}

void CGameDlg::SetChecked(int id, bool checked) {
    CheckDlgButton(m_hwnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void CGameDlg::EnableControl(int id, bool enable) {
    EnableWindow(GetDlgItem(m_hwnd, id), enable);
}

void CGameDlg::SetControlText(int id, const std::string& text) {
    SetDlgItemTextW(m_hwnd, id, platform::WideText::FromUtf8(text).c_str());
}

void CGameDlg::FocusControl(int id) {
    SetFocus(GetDlgItem(m_hwnd, id));
}

void CGameDlg::ShowWaitCursor(bool waiting) {
    SetCursor(LoadCursorW(nullptr, waiting ? IDC_WAIT : IDC_ARROW));
}

// Paints waiting for this thread's windows; no other message is taken from the queue.
void CGameDlg::PumpPaints() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
}

std::unique_ptr<InputHold> CGameDlg::HoldInput() {
    return std::make_unique<HeldInput>();
}

}  // namespace quintor::ui
