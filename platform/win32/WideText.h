#pragma once

#include <string>
#include <string_view>

namespace quintor::platform {

// Conversions between the program's UTF-8 text and the UTF-16 of the Win32 W functions. Every
// Win32 call of the program goes through these, so nothing depends on the user's ANSI code page.
namespace WideText {

// `utf8` as UTF-16. Ill-formed bytes become U+FFFD.
std::wstring FromUtf8(std::string_view utf8);

// `wide` as UTF-8. Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::wstring_view wide);

// A path for the Win32 functions: UTF-16, with every '/' turned into '\'.
std::wstring Path(std::string_view utf8);

}  // namespace WideText

}  // namespace quintor::platform
