#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Result.h"
#include "cmdline/EngineOperand.h"
#include "engine/EngineTiming.h"

namespace quintor::cmdline {

// One engine as the user set it up, in the keys of cutechess-cli and fastchess: an ENGINE
// operand, the KEY=VALUE words of --engine, or an object of an engines file. What is not set is
// nothing, so that --each can fill it in.
//   cmd=PATH          the executable: a path or a pattern, as an ENGINE operand
//   name=NAME         the name in the summary, the records and the log file names
//   args="ARGS"       the arguments it is started with, split like shell words (no shell runs)
//   protocol=P        file (the exchange files, the default) or line (the line protocol)
//   tc=MOVE[/GAME[+INC]]  a line engine's limit per move, budget per game and its increment per
//                     move, in place of --tc
//   memory=SIZE       the most memory it and everything it starts may hold (ParseMemorySize), in
//                     place of --memory-limit; a line engine is told it as INFO max_memory
//   dir=WORKDIR       a line engine's working directory (else a private one of its own)
//   option.KEY=VALUE  sent to a line engine as "INFO KEY VALUE" at the start of every game
struct EngineSettings {
    std::string cmd;  // empty only in the settings of --each
    std::optional<std::string> name;
    std::optional<std::vector<std::string>> args;
    std::optional<EngineLink> protocol;
    std::optional<engine::LineTiming> tc;
    std::optional<std::uint64_t> memory;  // bytes
    std::optional<std::string> dir;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given

    EngineLink Link() const { return protocol.value_or(EngineLink::Files); }
};

// Which keys a set of settings may hold.
enum class SettingsScope {
    Engine,  // one engine: every key
    Each,    // every engine (--each): all but cmd and name
};

// Sets `key` to `value` (the text after the '='). Fails, naming the key, on an unknown key, a
// key given twice, or a value it cannot take.
quintor::Result<void> SetEngineKey(EngineSettings& settings, SettingsScope scope,
                                   const std::string& key, const std::string& value);

// The settings of KEY=VALUE `words` (--engine's or --each's). Fails, naming the word or the key,
// on a word without '='; an engine's settings must have cmd.
quintor::Result<EngineSettings> ParseEngineWords(const std::vector<std::string>& words,
                                                 SettingsScope scope);

// The settings of an ENGINE operand: cmd, and protocol when it has a prefix (line: or file:).
EngineSettings OperandSettings(const std::string& operand);

// `own`, with what `each` sets that `own` does not: the protocol first, memory, then for a line
// engine tc, dir and the options of keys it does not set (before its own), and args for any. Fails
// when `own` itself sets a key that only a line engine takes (tc, dir, option.KEY) and is a file
// engine.
quintor::Result<EngineSettings> WithEach(EngineSettings own, const EngineSettings& each);

// Checks a name given with name=: not empty, and nothing that cannot stand in a file name on
// either system (it names the engine's log file) nor control characters.
quintor::Result<void> CheckEngineName(const std::string& name);

}  // namespace quintor::cmdline
