#pragma once

#include <string>

namespace quintor::game {

// The program's texts by number (StringId), UTF-8, spelled exactly as the program shows them.
// The windows turn them into their own strings (ui/Texts, ui/win32); tools without a window, like
// the engine doctor, quote the engine messages from here, so both always say the same.
namespace StringTable {

// The text of `id`; empty for a number without a text.
std::string Text(int id);

// Text `id` with `arg` in place of its placeholder: every "%1" (text 109) and the "%s" conversion
// (text 111) become `arg`. The argument itself is never scanned for placeholders.
std::string Format(int id, const std::string& arg);

// Line `n` (0-based) of a text whose lines are separated by '\n' (text 112 holds the two
// captions of one button); empty when there is no such line.
std::string Line(const std::string& text, int n);

}  // namespace StringTable

}  // namespace quintor::game
