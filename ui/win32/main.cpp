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
#include "platform/win32/WideText.h"
#include "ui/win32/GameDlg.h"
#include "ui/win32/RecentNames.h"

namespace {

// The engine log the window keeps: %APPDATA%\Afx\quintor-engines.log, the file named as the
// settings' key (HKCU\Software\Afx\quintor) is; empty when APPDATA is not set.
std::string EngineLogPath(const std::string& appName) {
    const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring dir(size, L'\0');
    dir.resize(GetEnvironmentVariableW(L"APPDATA", dir.data(), size));
    return quintor::platform::WideText::ToUtf8(dir) + "\\Afx\\" + appName + "-engines.log";
}

}  // namespace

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
    bool sandbox = quintor::ui::RecentNames::ReadSandbox(appName);
    {
        quintor::ui::CGameDlg dialog(tempDir);
        dialog.SetMoveSeconds(moveSeconds);
        dialog.SetSandbox(sandbox);
        dialog.SetEngineLog(EngineLogPath(appName));
        dialog.Run();
        moveSeconds = dialog.MoveSeconds();
        sandbox = dialog.Sandbox();
    }
    quintor::ui::RecentNames::Write(appName, recentNames);
    quintor::ui::RecentNames::WriteMoveSeconds(appName, moveSeconds);
    quintor::ui::RecentNames::WriteSandbox(appName, sandbox);
    quintor::engine::ExchangeDir::RemoveProcessDir(tempDir);
    return 0;
}
