#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "app/ManagerApp.h"
#include "tests/app/AppUnderTest.h"
#include "tests/support/ModalAnswer.h"
#include "ui/GameDlg.h"

// The application's settings store, as QSettings names it (native format, user scope).
inline QSettings Store() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Afx",
                     QCoreApplication::applicationName());
}

// Writes the given values of section "MRUNames" into a fresh store.
inline void WriteStore(const std::vector<std::pair<QString, QString>>& values) {
    QSettings store = Store();
    store.clear();
    store.beginGroup("MRUNames");
    for (const auto& [key, value] : values) {
        store.setValue(key, value);
    }
}

// The 20 values mru1 to mru20 as stored, "<missing>" for a value that does not exist.
inline QStringList StoredNames() {
    QSettings store = Store();
    store.beginGroup("MRUNames");
    QStringList names;
    for (int i = 1; i <= 20; ++i) {
        const QString key = QStringLiteral("mru%1").arg(i);
        names << (store.contains(key) ? store.value(key).toString() : QStringLiteral("<missing>"));
    }
    return names;
}

// `names` followed by empty texts up to 20 entries.
inline QStringList Padded(QStringList names) {
    while (names.size() < 20) {
        names << QString();
    }
    return names;
}

// Runs the dialog the way a user does: optionally starts a game, then leaves with Esc and "Ano"
// in the real message box. Returns the box's text and the label of its Yes button.
inline QString RunAndLeave(bool startGame) {
    auto text = std::make_shared<QString>();
    AnswerModal<quintor::ui::CGameDlg>([=](quintor::ui::CGameDlg* dlg) {
        if (startGame) {
            dlg->ControlAs<QAbstractButton>(1009)->click();
        }
        AnswerModal<QMessageBox>([=](QMessageBox* box) {
            *text = box->text() + " / " + box->button(QMessageBox::Yes)->text();
            box->button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    g_app->InitInstance();
    return *text;
}

// QStrings in test messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
