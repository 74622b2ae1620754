#pragma once

#include <string>
#include <string_view>

namespace quintor::platform {

// Finding a file by a name that may hold wildcards.
namespace FileSearch {

// True if `name` matches `pattern` as a whole: "*" stands for any run of characters (none
// included), "?" for exactly one, every other character for itself (case matters). No other
// character is special. Names are UTF-8: "?" stands for one character, not one byte, so
// "motor-?lu?ou?k?" matches "motor-Žluťoučký".
bool WildcardMatch(std::string_view pattern, std::string_view name);

// True if `name` holds a wildcard ("*" or "?").
bool HasWildcard(std::string_view name);

// The absolute path of the first directory entry matching `pattern`, or an empty string when
// none does. Wildcards count only in the last component; the directory part is taken relative
// to the current directory when it is not absolute, and "." and ".." are resolved by the text of
// the path (symbolic links are kept). Matches come in byte order of their names; "." and ".."
// never match, and a name starting with a dot matches only a pattern starting with a dot. Any
// kind of entry matches, directories included: whether it can run is the launch's business.
std::string FindFirstMatch(const std::string& pattern);

}  // namespace FileSearch

}  // namespace quintor::platform
