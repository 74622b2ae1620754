#include "ui/Texts.h"

#include "game/StringTable.h"

namespace Texts {

QString Load(int id) {
    return QString::fromStdString(StringTable::Text(id));
}

QString Line(const QString& text, int n) {
    return QString::fromStdString(StringTable::Line(text.toStdString(), n));
}

QString Format(int id, const QString& arg) {
    return QString::fromStdString(StringTable::Format(id, arg.toStdString()));
}

}  // namespace Texts
