#include "ui/Texts.h"

#include <QStringList>

#include "game/StringTable.h"

namespace Texts {

QString Load(int id) {
    return QString::fromStdString(StringTable::Text(id));
}

QString Line(const QString& text, int n) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    return n >= 0 && n < lines.size() ? lines[n] : QString();
}

QString Format(int id, const QString& arg) {
    const QString text = Load(id);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size() &&
            (text[i + 1] == QLatin1Char('1') || text[i + 1] == QLatin1Char('s'))) {
            out += arg;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace Texts
