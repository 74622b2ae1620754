#pragma once

#include <string>

#include "cmdline/OptionParser.h"
#include "engine/EngineTiming.h"

namespace quintor::cmdline {

// How an engine is reached, as the tools' operands say it.
enum class EngineLink {
    Files,  // the exchange files: one process per move (the default)
    Line,   // the line protocol on standard input and output: one process for the games
};

// An engine operand: "line:NAME" names a line engine, "file:NAME" a file engine, and any other
// NAME a file engine. So a file engine whose name begins with "line:" is given as "file:line:...".
struct EngineOperand {
    EngineLink link = EngineLink::Files;
    std::string name;  // the path or pattern, without the prefix
};

EngineOperand ParseEngineOperand(const std::string& operand);

// The prefix that gives `link` back: "line:" or "" (a name beginning with "line:" or "file:" gets
// "file:" for files).
std::string OperandPrefix(EngineLink link, const std::string& name);

// MOVE_MS[/GAME_MS]: a line engine's limit per move (1 to kMaxTimeoutMs) and budget per game (0
// to kMaxTimeoutMs, 0 = none). Fails naming `what` ("--tc", "tc in --engine").
quintor::Result<engine::LineTiming> ParseTimeControl(const std::string& value,
                                                     std::string_view what);

// --tc MOVE_MS[/GAME_MS] (see ParseTimeControl) into `timing`, and `given` set.
OptionParser::Setter TimeControl(engine::LineTiming& timing, bool& given);

// The --help lines of the line link: the operand prefixes, --tc and --engine-log.
std::string LineLinkHelp();

}  // namespace quintor::cmdline
