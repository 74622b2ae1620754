#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quintor::platform {

// The command line of a Windows program to be started, built so that the C runtime's parser
// (and CommandLineToArgvW, which agrees with it on everything built here) gives every argument
// back unchanged: an argument that is empty or holds a blank, a tab, a line end or a quote is
// quoted, its quotes escaped with a backslash, and the backslashes right before a quote (or
// before the closing quote) doubled. Backslashes anywhere else stay single, as paths have them.
namespace CommandLine {

// `argument` (UTF-16) as it stands in a command line.
std::wstring Quote(std::wstring_view argument);

// The quoted `program` path (which holds no quote), then each of `arguments` (UTF-8), quoted as
// needed, separated by blanks.
std::wstring Build(const std::wstring& program, const std::vector<std::string>& arguments);

}  // namespace CommandLine

}  // namespace quintor::platform
