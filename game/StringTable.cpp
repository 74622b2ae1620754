/*
 * Looks the program's texts up by number and cuts or fills them for display. Format takes its text
 * from Text, while Line works on a text the caller already has.
 */
#include "game/StringTable.h"

#include <array>
#include <utility>

#include "game/PlayerSlot.h"
#include "game/StringId.h"

namespace quintor::game {

namespace {

// The size must equal the number of rows: a spare element would be {0, nullptr}, and Text(0) would
// build a string from null.
constexpr std::array<std::pair<int, const char*>, 13> kStrings{{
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
    {IDS_FULL_BOARD, "Remíza - hrací plocha je plná."},
}};

}  // namespace

namespace StringTable {

std::string Text(int id) {
    for (const auto& [key, text] : kStrings) {
        if (key == id) {
            return text;
        }
    }
    return {};
}

std::string Format(int id, const std::string& arg) {
    const std::string text = Text(id);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' that ends the text or stands before another character is copied as it is.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == 's')) {
            out += arg;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Line(const std::string& text, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos) {
            return {};
        }
        ++start;
    }
    // In the last line find gives npos, and npos - start still exceeds what is left, so substr
    // takes the rest.
    return n < 0 ? std::string() : text.substr(start, text.find('\n', start) - start);
}

}  // namespace StringTable

}  // namespace quintor::game
