/*
 * Shows a message in a modal QMessageBox and gives the answer in the game's own terms. Show turns
 * the requested button set into Qt's buttons, waits in exec() and turns the result back.
 * InstallCzechButtons loads Qt's own Czech texts and has to run before a box is made for that box
 * to use them.
 */
#include "ui/MsgBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace quintor::ui {

namespace {

QMessageBox::StandardButtons ButtonsOf(game::MsgButtons buttons) {
    switch (buttons) {
        case game::MsgButtons::Ok:
            return QMessageBox::Ok;
        case game::MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case game::MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
    }
    return QMessageBox::Ok;
}

game::MsgResult ResultOf(int button, game::MsgButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return game::MsgResult::Ok;
        case QMessageBox::Cancel:
            return game::MsgResult::Cancel;
        case QMessageBox::Yes:
            return game::MsgResult::Yes;
        case QMessageBox::No:
            return game::MsgResult::No;
        default:
            break;
    }
    // Reached when the result is none of the four buttons. It then counts as declining: No for
    // YesNo, Cancel for OkCancel; a box with OK alone has only Ok to give.
    switch (buttons) {
        case game::MsgButtons::Ok:
            return game::MsgResult::Ok;
        case game::MsgButtons::OkCancel:
            return game::MsgResult::Cancel;
        case game::MsgButtons::YesNo:
            return game::MsgResult::No;
    }
    return game::MsgResult::Cancel;
}

}  // namespace

game::MsgResult MsgBox::Show(QWidget* owner, const QString& text, game::MsgButtons buttons) {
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
    // Qt joins these parts into a file name such as qtbase_cs.qm, looked up in its translations
    // directory.
    if (!translator.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                         dir)) {
        return false;
    }
    // The application keeps only a pointer, so the caller's translator has to outlive its use.
    return QCoreApplication::installTranslator(&translator);
}

}  // namespace quintor::ui
