#include "ui/Texts.h"

#include <QStringList>

#include <array>
#include <utility>

#include "game/PlayerSlot.h"
#include "game/StringId.h"

namespace {

// UTF-8 texts, spelled exactly as the program shows them.
constexpr std::array<std::pair<int, const char*>, 12> kStrings{{
    {IDS_ABOUT, "&O Programu..."},
    {IDS_CONFIRM_ABORT, "Přerušit probíhající hru ?"},
    {IDS_PLAYER1_NAME, kPlayer1DefaultName},
    {IDS_PLAYER2_NAME, kPlayer2DefaultName},
    {IDS_LAUNCH_FAILED, "Nepodarilo se spustit AI."},
    {IDS_EXCHANGE_FAILED, "Nelze otevrit soubory pro vymenu dat s AI."},
    {IDS_BAD_ANSWER, "AI odpovedela v chybném formátu."},
    {IDS_ILLEGAL_MOVE, "AI tahla nekorektne."},
    {IDS_ENGINE_NOT_FOUND, "Nelze najit soubor AI (%1)."},
    {IDS_CONFIRM_QUIT, "Ukončit aplikaci ?"},
    {IDS_WINNER, "Hráč \"%s\" je vítěz !"},
    {IDS_NEW_OR_ABORT, "Nová &hra\nPřerušit &hru"},
}};

}  // namespace

namespace Texts {

QString Load(int id) {
    for (const auto& [key, text] : kStrings) {
        if (key == id) {
            return QString::fromUtf8(text);
        }
    }
    return {};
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
