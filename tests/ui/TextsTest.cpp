// The string table and its two kinds of arguments.

#include <gtest/gtest.h>

#include "ui/Texts.h"

using namespace quintor::ui;

// Every text exactly, in UTF-8; ids outside the table are empty.
TEST(Texts, Table) {
    const std::pair<int, const char*> table[] = {
        {101, "&O Programu..."},
        {102, "Přerušit probíhající hru ?"},
        {103, "Křížek"},
        {104, "Kolečko"},
        {105, "Nepodarilo se spustit AI."},
        {106, "Nelze otevrit soubory pro vymenu dat s AI."},
        {107, "AI odpovedela v chybném formátu."},
        {108, "AI tahla nekorektne."},
        {109, "Nelze najit soubor AI (%1)."},
        {110, "Ukončit aplikaci ?"},
        {111, "Hráč \"%s\" je vítěz !"},
        {112, "Nová &hra\nPřerušit &hru"},
        {113, "Remíza - hrací plocha je plná."},
        {100, ""},
        {114, ""},
    };
    for (const auto& [id, text] : table) {
        EXPECT_EQ(Texts::Load(id), QString::fromUtf8(text)) << id;
    }
}

// Placeholders take the argument as it is, wildcards and percent signs included.
TEST(Texts, FormatAndLines) {
    EXPECT_EQ(Texts::Format(109, "*.exe"), "Nelze najit soubor AI (*.exe).");
    EXPECT_EQ(Texts::Format(109, "%1%s"), "Nelze najit soubor AI (%1%s).");
    EXPECT_EQ(Texts::Format(111, "a%sb"), "Hráč \"a%sb\" je vítěz !");
    EXPECT_EQ(Texts::Format(110, "x"), "Ukončit aplikaci ?");
    const QString captions = Texts::Load(112);
    EXPECT_EQ(Texts::Line(captions, 0), "Nová &hra");
    EXPECT_EQ(Texts::Line(captions, 1), "Přerušit &hru");
    EXPECT_EQ(Texts::Line(captions, 2), "");
}
