// quintor.exe: the Windows window. Reads the remembered names and the line engines' time per move,
// runs the main dialog once in an exchange directory of its own, and writes both back when the
// user leaves.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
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
    // Empty when it cannot be made; the first engine turn then fails with message 106. What
    // windows that were killed outright left there goes first.
    const std::string parent = quintor::engine::ExchangeDir::Fetch(appName);
    for (const std::string& ended : quintor::engine::ExchangeDir::EndLeftovers(parent)) {
        std::fprintf(stderr, "%s: %s\n", appName.c_str(), ended.c_str());
    }
    const quintor::Result<std::string> made = quintor::engine::ExchangeDir::MakeProcessDir(parent);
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
