/*
 * Composes the texts shared by the command-line tools and returns them as strings, leaving the
 * printing to the caller.
 */
#include "cmdline/ToolText.h"

#include "cmdline/Escape.h"
#include "game/Version.h"

namespace quintor::cmdline {

namespace ToolText {

namespace {

// "PROGRAM: " before every message, as command-line tools do.
std::string From(std::string_view program) {
    return std::string(program) + ": ";
}

}  // namespace

std::string UsageError(std::string_view program, std::string_view error) {
    return From(program) + std::string(error) + "\nTry '" + std::string(program) +
           " --help' for more information.\n";
}

std::string VersionLine(std::string_view program) {
    return std::string(program) + " " + game::kQuintorVersion + "\n" + game::kQuintorCopyright +
           "\n" + game::kQuintorLicense + "\n";
}

std::string UsageLine(std::string_view program, std::string_view operands) {
    return "Usage: " + std::string(program) + " [OPTIONS] " + std::string(operands) + "\n";
}

std::string EngineNotFound(std::string_view program, std::string_view engine) {
    // The engine name is what the user typed, so control characters are escaped to keep the
    // message on one line.
    return From(program) + "engine not found: '" + Escape::Printable(engine) +
           "' matches no file\n";
}

std::string UnsafeExchangeDir(std::string_view program, std::string_view dir) {
    return From(program) + "the exchange directory " + std::string(dir) +
           " is not private (a symbolic link, another owner, or open to others)\n";
}

std::string Progress(std::string_view text) {
    // The carriage return goes back to the start of the line, and the escape sequence erases from
    // the end of the new text onwards. Without it, a shorter text would leave the tail of the
    // longer one before it visible.
    return "\r" + std::string(text) + "\x1b[K";
}

std::string ClearProgress() {
    return "\r\x1b[K";
}

}  // namespace ToolText

}  // namespace quintor::cmdline
