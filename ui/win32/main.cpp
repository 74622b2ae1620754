// quintor.exe: the Windows window. Reads the remembered names and the line engines' time per move,
// runs the main dialog once in an exchange directory of its own, and writes both back when the
// user leaves.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "engine/ExchangeDir.h"
#include "platform/System.h"
#include "ui/win32/GameDlg.h"
#include "ui/win32/RecentNames.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const std::string appName = quintor::platform::System::ApplicationName();
    const std::vector<std::string> recentNames = quintor::ui::RecentNames::Read(appName);
    // Empty when it cannot be made; the first engine turn then fails with message 106.
    const quintor::Result<std::string> made =
        quintor::engine::ExchangeDir::MakeProcessDir(quintor::engine::ExchangeDir::Fetch(appName));
    const std::string tempDir = made ? *made : std::string();
    int moveSeconds = quintor::ui::RecentNames::ReadMoveSeconds(appName);
    {
        quintor::ui::CGameDlg dialog(tempDir);
        dialog.SetMoveSeconds(moveSeconds);
        dialog.Run();
        moveSeconds = dialog.MoveSeconds();
    }
    quintor::ui::RecentNames::Write(appName, recentNames);
    quintor::ui::RecentNames::WriteMoveSeconds(appName, moveSeconds);
    quintor::engine::ExchangeDir::RemoveProcessDir(tempDir);
    return 0;
}
