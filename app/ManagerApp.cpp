#include "app/ManagerApp.h"

#include "engine/ExchangeDir.h"
#include "platform/System.h"
#include "ui/GameDlg.h"
#include "ui/MsgBox.h"

namespace {

const QString kOrganisation = QStringLiteral("Afx");

}  // namespace

CManagerApp::CManagerApp(int& argc, char** argv)
    : m_qapp(argc, argv),
      m_store(kOrganisation, QString::fromStdString(System::ApplicationName())) {
    QCoreApplication::setApplicationName(QString::fromStdString(System::ApplicationName()));
    MsgBox::InstallCzechButtons(m_czechButtons);
}

void CManagerApp::InitInstance() {
    ReadRecentNames();
    m_tempDir = ExchangeDir::Fetch(System::ApplicationName());
    CGameDlg dialog(m_tempDir);
    dialog.exec();
}

int CManagerApp::ExitInstance() {
    WriteRecentNames();
    return 0;
}

int CManagerApp::Run() {
    InitInstance();
    return ExitInstance();
}

void CManagerApp::ReadRecentNames() {
    m_recentNames = m_store.Read();
}

void CManagerApp::WriteRecentNames() const {
    m_store.Write(m_recentNames);
}
