#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace quintor::cmdline {

// Splits `text` into words as a POSIX shell does, without running one and without expanding
// anything ($, *, ~ and the like stay as they are): blanks, tabs and line ends separate words; a
// backslash outside quotes takes the next character as it is; 'single quotes' keep everything up
// to the next single quote; "double quotes" keep everything up to the next unescaped double
// quote, a backslash there escaping only \, ", $ and `. Quotes next to other text join it into
// one word, and '' or "" alone is an empty word. Fails on an unclosed quote or a trailing
// backslash.
quintor::Result<std::vector<std::string>> SplitShellWords(std::string_view text);

}  // namespace quintor::cmdline
