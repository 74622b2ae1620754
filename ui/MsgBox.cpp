#include "ui/MsgBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace {

QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
    }
    return QMessageBox::Ok;
}

MsgResult ResultOf(int button, MsgButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return MsgResult::Ok;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        default:
            break;
    }
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::OkCancel:
            return MsgResult::Cancel;
        case MsgButtons::YesNo:
            return MsgResult::No;
    }
    return MsgResult::Cancel;
}

}  // namespace

MsgResult MsgBox::Show(QWidget* owner, const QString& text, MsgButtons buttons) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    ButtonsOf(buttons), owner);
    box.setWindowModality(Qt::ApplicationModal);
    // Texts quote what the user typed (engine names): shown as typed, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // Plain text buttons, whatever the platform theme prefers.
    for (QAbstractButton* button : box.buttons()) {
        button->setIcon(QIcon());
    }
    return ResultOf(box.exec(), buttons);
}

bool MsgBox::InstallCzechButtons(QTranslator& translator) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                         dir)) {
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}
