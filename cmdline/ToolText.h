#pragma once

#include <string>
#include <string_view>

namespace quintor::cmdline {

// The messages every command-line tool prints the same way. `program` is the tool's name; every
// text ends with a line break unless said otherwise.
namespace ToolText {

// "PROGRAM: ERROR" and a hint to --help, for bad usage. `error` is one printable line.
std::string UsageError(std::string_view program, std::string_view error);
// "PROGRAM VERSION", then the copyright and licence lines, for --version.
std::string VersionLine(std::string_view program);
// "Usage: PROGRAM [OPTIONS] OPERANDS", the first line of --help.
std::string UsageLine(std::string_view program, std::string_view operands);
// The engine name as typed (made printable) matches no file.
std::string EngineNotFound(std::string_view program, std::string_view engine);
// The exchange directory `dir` is not private.
std::string UnsafeExchangeDir(std::string_view program, std::string_view dir);

// The progress line `text` for a terminal: drawn over the previous one. No line break.
std::string Progress(std::string_view text);
// Wipes the progress line. No line break.
std::string ClearProgress();

}  // namespace ToolText

}  // namespace quintor::cmdline
