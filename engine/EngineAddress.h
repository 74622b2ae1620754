#pragma once

#include <string>

namespace quintor::engine {

// How an engine is reached.
enum class EngineLink {
    Files,  // the exchange files: one process per move (the default)
    Line,   // the line protocol on standard input and output: one process for the games
};

// An engine as the user names it: "line:NAME" names a line engine, "file:NAME" a file engine,
// and any other NAME a file engine. So a file engine whose name begins with "line:" is given as
// "file:line:...". The tools' operands and the window's name boxes read alike.
struct EngineAddress {
    EngineLink link = EngineLink::Files;
    std::string name;  // the path or pattern, without the prefix
};

EngineAddress ParseEngineAddress(const std::string& text);

// The prefix that gives `link` back: "line:" or "" (a name beginning with "line:" or "file:" gets
// "file:" for files).
std::string AddressPrefix(EngineLink link, const std::string& name);

}  // namespace quintor::engine
