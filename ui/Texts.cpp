/*
 * Each function hands its lookup to game::StringTable and converts the text from QString to UTF-8
 * std::string on the way in and back on return.
 */
#include "ui/Texts.h"

#include "game/StringTable.h"

namespace quintor::ui {

namespace Texts {

QString Load(int id) {
    return QString::fromStdString(game::StringTable::Text(id));
}

QString Line(const QString& text, int n) {
    return QString::fromStdString(game::StringTable::Line(text.toStdString(), n));
}

QString Format(int id, const QString& arg) {
    return QString::fromStdString(game::StringTable::Format(id, arg.toStdString()));
}

}  // namespace Texts

}  // namespace quintor::ui
