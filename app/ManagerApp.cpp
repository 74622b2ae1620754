#include "app/ManagerApp.h"

#include <iostream>

#include "base/Result.h"
#include "engine/ExchangeDir.h"
#include "platform/System.h"
#include "ui/GameDlg.h"
#include "ui/MsgBox.h"
#include "ui/shared/MoveTime.h"

namespace quintor::app {

namespace {

const QString kOrganisation = QStringLiteral("Afx");

}  // namespace

CManagerApp::CManagerApp(int& argc, char** argv)
    : m_qapp(argc, argv),
      m_store(kOrganisation, QString::fromStdString(platform::System::ApplicationName())) {
    QCoreApplication::setApplicationName(
        QString::fromStdString(platform::System::ApplicationName()));
    ui::MsgBox::InstallCzechButtons(m_czechButtons);
}

void CManagerApp::InitInstance() {
    ReadRecentNames();
    // A directory of this window's own inside the user's: other windows run their engines in
    // theirs. Empty when it cannot be made; the first engine turn then fails with message 106.
    // What windows that were killed outright left there goes first.
    const std::string appName = platform::System::ApplicationName();
    const std::string parent = engine::ExchangeDir::Fetch(appName);
    for (const std::string& ended : engine::ExchangeDir::EndLeftovers(parent)) {
        std::cerr << appName << ": " << ended << "\n";
    }
    const Result<std::string> made = engine::ExchangeDir::MakeProcessDir(parent);
    m_tempDir = made ? *made : std::string();
    ui::CGameDlg dialog(m_tempDir);
    dialog.SetMoveSeconds(m_moveSeconds);
    dialog.exec();
    m_moveSeconds = dialog.MoveSeconds();
}

int CManagerApp::ExitInstance() {
    WriteRecentNames();
    engine::ExchangeDir::RemoveProcessDir(m_tempDir);
    return 0;
}

int CManagerApp::Run() {
    InitInstance();
    return ExitInstance();
}

void CManagerApp::ReadRecentNames() {
    m_recentNames = m_store.Read();
    m_moveSeconds = ui::ValidMoveSeconds(m_store.MoveSeconds());
}

void CManagerApp::WriteRecentNames() const {
    m_store.Write(m_recentNames, m_moveSeconds);
}

}  // namespace quintor::app
