#include "app/ManagerApp.h"

#include <QSettings>

#include "engine/ExchangeDir.h"
#include "platform/System.h"
#include "ui/GameDlg.h"
#include "ui/MsgBox.h"

namespace {

const QString kOrganisation = QStringLiteral("Afx");
const QString kRecentSection = QStringLiteral("MRUNames");

QString RecentKey(int i) {
    return QStringLiteral("mru%1").arg(i);
}

QSettings OpenStore() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                     QCoreApplication::applicationName());
}

}  // namespace

CManagerApp::CManagerApp(int& argc, char** argv) : m_qapp(argc, argv) {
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
    m_recentNames.clear();
    QSettings store = OpenStore();
    store.beginGroup(kRecentSection);
    for (int i = 1; i <= kRecentNameCount; ++i) {
        const QString name = store.value(RecentKey(i), QString()).toString();
        if (!name.isEmpty()) {
            m_recentNames.append(name);
        }
    }
}

void CManagerApp::WriteRecentNames() const {
    QSettings store = OpenStore();
    store.beginGroup(kRecentSection);
    for (int i = 1; i <= kRecentNameCount; ++i) {
        store.setValue(RecentKey(i), m_recentNames.value(i - 1));
    }
}
