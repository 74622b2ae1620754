#pragma once

#include <string>
#include <string_view>

namespace quintor::cmdline {

// Safe text for the match records. Engine names come from the command line and may hold any
// bytes; every record must still parse back.
namespace Escape {

// `text` with every byte that is not part of a well-formed UTF-8 sequence (stray continuation
// bytes, overlong forms, surrogates, code points above U+10FFFF, cut sequences) replaced by
// U+FFFD. Well-formed text is returned unchanged.
std::string ValidUtf8(std::string_view text);

// A JSON string literal, quotes included: ValidUtf8 of `text` with '"' and '\' escaped and every
// control character (below 0x20, and 0x7F) written as \n, \t, ... or \u00XX.
std::string JsonString(std::string_view text);

// An SGF property value without the brackets: ValidUtf8 of `text` with ']' and '\' escaped by a
// backslash. Line breaks stay as they are (SGF allows them in simple text).
std::string SgfValue(std::string_view text);

// `text` with control characters (below 0x20, and 0x7F) written as \xNN, for messages that
// quote what the user typed: they stay one line and cannot move the terminal's cursor.
std::string Printable(std::string_view text);

}  // namespace Escape

}  // namespace quintor::cmdline
