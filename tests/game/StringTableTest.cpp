// The texts' arguments and lines, as both windows and the tools use them.

#include <gtest/gtest.h>

#include "game/StringTable.h"

using namespace quintor::game;

// Placeholders take the argument as it is, wildcards, percent signs and UTF-8 included; a text
// without a placeholder ignores it.
TEST(StringTable, Format) {
    const struct {
        int id;
        const char* arg;
        const char* expected;
    } cases[] = {
        {109, "*.exe", "Nelze najit soubor AI (*.exe)."},
        {109, "%1%s", "Nelze najit soubor AI (%1%s)."},
        {111, "a%sb", "Hráč \"a%sb\" je vítěz !"},
        {111, "Kolečko", "Hráč \"Kolečko\" je vítěz !"},
        {110, "x", "Ukončit aplikaci ?"},
        {114, "x", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringTable::Format(c.id, c.arg), c.expected) << c.id << " " << c.arg;
    }
}

// The button's two captions are the lines of text 112; past them, and before them, nothing.
TEST(StringTable, Lines) {
    const std::string captions = StringTable::Text(112);
    EXPECT_EQ(StringTable::Line(captions, 0), "Nová &hra");
    EXPECT_EQ(StringTable::Line(captions, 1), "Přerušit &hru");
    EXPECT_EQ(StringTable::Line(captions, 2), "");
    EXPECT_EQ(StringTable::Line(captions, -1), "");
    EXPECT_EQ(StringTable::Line("one line", 0), "one line");
}
