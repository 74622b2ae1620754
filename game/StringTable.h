#pragma once

#include <string>

// The program's texts by number (StringId), UTF-8, spelled exactly as the program shows them.
// The window turns them into its own strings (ui/Texts); tools without a window, like the engine
// doctor, quote the engine messages from here, so both always say the same.
namespace StringTable {

// The text of `id`; empty for a number without a text.
std::string Text(int id);

}  // namespace StringTable
