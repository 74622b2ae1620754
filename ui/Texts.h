#pragma once

#include <QString>

namespace quintor::ui {

// The program's string table (texts 101 to 112) and the two ways its texts take arguments.
namespace Texts {

// Text `id` of the string table; empty for an id that is not in it.
QString Load(int id);

// Line `n` (0-based) of a text whose lines are separated by "\n"; empty when there is no such
// line.
QString Line(const QString& text, int n);

// Text `id` with `arg` in place of its placeholder: every "%1" (text 109) and the "%s" conversion
// (text 111) become `arg`. The argument itself is never scanned for placeholders.
QString Format(int id, const QString& arg);

}  // namespace Texts

}  // namespace quintor::ui
