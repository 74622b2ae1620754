#pragma once

#include <cstdint>
#include <string>

#include "cmdline/OptionParser.h"
#include "engine/EngineAddress.h"
#include "engine/EngineTiming.h"

namespace quintor::cmdline {

// How an engine is reached, as the tools' operands say it (engine/EngineAddress.h): "line:NAME"
// names a line engine, "file:NAME" a file engine, and any other NAME a file engine.
using EngineLink = engine::EngineLink;
using EngineOperand = engine::EngineAddress;

inline EngineOperand ParseEngineOperand(const std::string& operand) {
    return engine::ParseEngineAddress(operand);
}

// The prefix that gives `link` back: "line:" or "" (a name beginning with "line:" or "file:" gets
// "file:" for files).
inline std::string OperandPrefix(EngineLink link, const std::string& name) {
    return engine::AddressPrefix(link, name);
}

// MOVE_MS[/GAME_MS[+INC_MS]]: a line engine's limit per move and budget per game (1 to
// kMaxTimeoutMs; no budget when left out) and the budget's increment per move (0 to
// kMaxTimeoutMs). Fails naming `what` ("--tc", "tc in --engine").
quintor::Result<engine::LineTiming> ParseTimeControl(const std::string& value,
                                                     std::string_view what);

// --tc MOVE_MS[/GAME_MS[+INC_MS]] (see ParseTimeControl) into `timing`, and `given` set.
OptionParser::Setter TimeControl(engine::LineTiming& timing, bool& given);

// SIZE: a whole number of bytes, or of kibi-, mebi- or gibibytes with the suffix K, M or G
// (1024, 1024 * 1024, 1024 * 1024 * 1024 bytes; either case), above 0 and at most kMaxMemoryBytes.
// Fails naming `what` ("--memory-limit", "'memory'").
inline constexpr std::uint64_t kMaxMemoryBytes = std::uint64_t{1} << 50;
quintor::Result<std::uint64_t> ParseMemorySize(const std::string& value, std::string_view what);

// The --help lines of the line link: the operand prefixes, --tc and --engine-log.
std::string LineLinkHelp();

}  // namespace quintor::cmdline
