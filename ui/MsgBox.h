#pragma once

#include <QString>

#include "game/GameHost.h"

class QTranslator;
class QWidget;

namespace quintor::ui {

// The one kind of message box the program shows: caption ApplicationName (the application name
// of the running QCoreApplication), the warning icon, modal, with one of three button sets.
class MsgBox {
  public:
    // Shows `text` modally over `owner` (which is disabled meanwhile) and returns the button
    // pressed. Closing the box without a button counts as Cancel for OK and Cancel, No for Yes and
    // No, and OK for OK alone.
    static game::MsgResult Show(QWidget* owner, const QString& text, game::MsgButtons buttons);

    // Loads Qt's Czech translation of its own texts into `translator` and installs it, so the
    // standard buttons read "Ano", "Ne" and "Zrušit". Returns false when the translation is
    // missing (the buttons then keep their English labels).
    static bool InstallCzechButtons(QTranslator& translator);
};

}  // namespace quintor::ui
