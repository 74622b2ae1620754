/*
 * Builds the settings of one engine from KEY=VALUE words or an ENGINE operand, then fills the gaps
 * from the settings shared by all engines. ParseEngineWords splits each word and hands it to
 * SetEngineKey, which checks the value by the rules of its key and refuses a key given twice. An
 * unset optional field means "not given", and WithEach relies on that to decide what to fill in.
 * Keys that only line engines take are judged there and not earlier, since the protocol may come
 * from the shared settings.
 */
#include "cmdline/EngineSettings.h"

#include <algorithm>

#include "cmdline/ShellWords.h"
#include "engine/LineProtocolWords.h"

namespace quintor::cmdline {

namespace {

constexpr std::string_view kOptionPrefix = "option.";
// Shown when a key is unknown. A key added to SetEngineKey has to be added here too, or the
// message will not list it.
constexpr std::string_view kKeys =
    "cmd, name, args, protocol, tc, memory, dir, threads, nodes, depth, send, option.KEY";
// The most threads and plies an engine may be told; engines read them into 32-bit numbers.
constexpr long long kMaxThreadsOrDepth = 2147483647;
constexpr long long kMaxNodes = 9223372036854775807;
// Characters no file name may hold on one system or the other.
constexpr std::string_view kNotInFileNames = "/\\:*?\"<>|";

bool HasControl(std::string_view text) {
    // The cast matters where char is signed: the bytes of UTF-8 characters beyond ASCII are
    // negative there and would count as below 0x20.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string Quoted(const std::string& key) {
    return "'" + key + "'";
}

// Sets an optional field once; a second time fails.
template <typename T>
quintor::Result<void> SetOnce(std::optional<T>& field, T value, const std::string& key) {
    if (field) {
        return quintor::Fail("key " + Quoted(key) + " is given twice");
    }
    field = std::move(value);
    return quintor::Success();
}

// option.KEY=VALUE: the key becomes a word of an INFO line, the value its rest.
quintor::Result<void> SetOption(EngineSettings& settings, const std::string& key,
                                const std::string& value) {
    const std::string infoKey = key.substr(kOptionPrefix.size());
    // In "INFO KEY VALUE" a blank inside KEY would push its second half into the value, and a line
    // break would end the line early. A tab is caught as a control character.
    if (infoKey.empty() || HasControl(infoKey) || infoKey.find(' ') != std::string::npos) {
        return quintor::Fail("key " + Quoted(key) +
                             ": option.KEY needs a KEY without blanks or control characters");
    }
    if (value.empty() || HasControl(value)) {
        return quintor::Fail("invalid value for " + Quoted(key) +
                             " (text without control characters, not empty)");
    }
    for (const auto& [given, _] : settings.options) {
        if (given == infoKey) {
            return quintor::Fail("key " + Quoted(key) + " is given twice");
        }
    }
    settings.options.emplace_back(infoKey, value);
    return quintor::Success();
}

quintor::Result<void> SetProtocol(EngineSettings& settings, const std::string& value) {
    if (value != "file" && value != "line") {
        return quintor::Fail("invalid value '" + value + "' for 'protocol' (file or line)");
    }
    return SetOnce(settings.protocol, value == "line" ? EngineLink::Line : EngineLink::Files,
                   "protocol");
}

quintor::Result<void> SetArgs(EngineSettings& settings, const std::string& value) {
    quintor::Result<std::vector<std::string>> words = SplitShellWords(value);
    if (!words) {
        return quintor::Fail("invalid value for 'args': " + words.Message());
    }
    return SetOnce(settings.args, std::move(*words), "args");
}

// A whole number from 1 to `most` in decimal digits alone; nothing otherwise.
std::optional<long long> PositiveNumber(const std::string& text, long long most) {
    // Nineteen digits are at most 9999999999999999999, which fits an unsigned 64-bit number, so
    // the loop cannot wrap and the comparison with `most` is exact. Leading zeros count towards
    // the nineteen.
    if (text.empty() || text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<unsigned long long>(c - '0');
    }
    if (value < 1 || value > static_cast<unsigned long long>(most)) {
        return std::nullopt;
    }
    return static_cast<long long>(value);
}

quintor::Result<void> SetSend(EngineSettings& settings, const std::string& value) {
    if (value != "board" && value != "turn") {
        return quintor::Fail("invalid value '" + value + "' for 'send' (board or turn)");
    }
    // "turn" is stored as false, which is still a given value: an engine's own send=turn wins over
    // send=board from --each.
    return SetOnce(settings.boardEveryMove, value == "board", "send");
}

quintor::Result<void> SetText(std::optional<std::string>& field, const std::string& key,
                              const std::string& value) {
    if (value.empty()) {
        return quintor::Fail("key " + Quoted(key) + " needs a value");
    }
    return SetOnce(field, value, key);
}

}  // namespace

// Gives the key as the user writes it, not the INFO word, because WithEach puts it in a message.
// With several limits set, threads comes before nodes and nodes before depth; nullptr means none
// is set.
const char* SearchLimits::FirstGiven() const {
    return threads ? "threads" : nodes ? "nodes" : depth ? "depth" : nullptr;
}

std::vector<std::pair<std::string, std::string>> SearchLimits::Info() const {
    std::vector<std::pair<std::string, std::string>> info;
    // The order here fixes the order of the result, whatever order the user gave the limits in.
    const std::pair<std::string_view, const std::optional<long long>&> keys[] = {
        {engine::LineProtocol::kThreadNum, threads},
        {engine::LineProtocol::kMaxNode, nodes},
        {engine::LineProtocol::kMaxDepth, depth}};
    for (const auto& [key, value] : keys) {
        if (value) {
            info.emplace_back(std::string(key), std::to_string(*value));
        }
    }
    return info;
}

bool IsSearchLimit(std::string_view key) {
    return key == "threads" || key == "nodes" || key == "depth";
}

// Expects a key that IsSearchLimit accepts, since any other would be taken as depth. `shown` is
// the key as the messages are to name it.
quintor::Result<void> SetSearchLimit(SearchLimits& limits, std::string_view key,
                                     const std::string& value, const std::string& shown) {
    std::optional<long long>& field = key == "threads" ? limits.threads
                                      : key == "nodes" ? limits.nodes
                                                       : limits.depth;
    const long long most = key == "nodes" ? kMaxNodes : kMaxThreadsOrDepth;
    const std::optional<long long> number = PositiveNumber(value, most);
    if (!number) {
        return quintor::Fail("invalid value '" + value + "' for " + shown +
                             " (a whole number from 1 to " + std::to_string(most) + ")");
    }
    if (field) {
        return quintor::Fail(shown + " is given twice");
    }
    field = number;
    return quintor::Success();
}

// Limits and options are not compared with each other: an option whose key equals the INFO word of
// a limit is listed as well, after it.
std::vector<std::pair<std::string, std::string>> EngineSettings::LineInfo() const {
    std::vector<std::pair<std::string, std::string>> info = limits.Info();
    info.insert(info.end(), options.begin(), options.end());
    return info;
}

quintor::Result<void> SetEngineKey(EngineSettings& settings, SettingsScope scope,
                                   const std::string& key, const std::string& value) {
    // Tested before the scope, so options are allowed for one engine and for --each alike. A bare
    // "option." lands here too and is refused by SetOption.
    if (key.compare(0, kOptionPrefix.size(), kOptionPrefix) == 0) {
        return SetOption(settings, key, value);
    }
    if (scope == SettingsScope::Each && (key == "cmd" || key == "name")) {
        return quintor::Fail("key " + Quoted(key) + " belongs to one engine, not to --each");
    }
    if (key == "cmd") {
        // cmd is a plain string in which empty means not given, so the test for a second cmd works
        // only because an empty value is refused.
        if (value.empty() || !settings.cmd.empty()) {
            return quintor::Fail(value.empty() ? "key 'cmd' needs a value"
                                               : "key 'cmd' is given twice");
        }
        settings.cmd = value;
        return quintor::Success();
    }
    if (key == "name") {
        if (const quintor::Result<void> good = CheckEngineName(value); !good) {
            return good;
        }
        return SetOnce(settings.name, value, key);
    }
    if (key == "args") {
        return SetArgs(settings, value);
    }
    if (key == "protocol") {
        return SetProtocol(settings, value);
    }
    if (key == "tc") {
        quintor::Result<engine::LineTiming> tc = ParseTimeControl(value, "'tc'");
        return tc ? SetOnce(settings.tc, *tc, key) : tc.Failure();
    }
    if (key == "memory") {
        quintor::Result<std::uint64_t> bytes = ParseMemorySize(value, "'memory'");
        return bytes ? SetOnce(settings.memory, *bytes, key) : bytes.Failure();
    }
    if (key == "dir") {
        return SetText(settings.dir, key, value);
    }
    if (IsSearchLimit(key)) {
        return SetSearchLimit(settings.limits, key, value, Quoted(key));
    }
    if (key == "send") {
        return SetSend(settings, value);
    }
    return quintor::Fail("unknown key " + Quoted(key) + " (the keys: " + std::string(kKeys) + ")");
}

quintor::Result<EngineSettings> ParseEngineWords(const std::vector<std::string>& words,
                                                 SettingsScope scope) {
    EngineSettings settings;
    for (const std::string& word : words) {
        // The first '=' splits the word, so a value may hold more of them: "args=--x=1" gives the
        // key args and the value "--x=1".
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) {
            return quintor::Fail("'" + word + "' is not KEY=VALUE");
        }
        const quintor::Result<void> set =
            SetEngineKey(settings, scope, word.substr(0, eq), word.substr(eq + 1));
        if (!set) {
            return set.Failure();
        }
    }
    // Checked after the loop, so cmd may stand anywhere among the words.
    if (scope == SettingsScope::Engine && settings.cmd.empty()) {
        return quintor::Fail("an engine needs cmd=PATH");
    }
    return settings;
}

EngineSettings OperandSettings(const std::string& operand) {
    const EngineOperand parsed = ParseEngineOperand(operand);
    EngineSettings settings;
    settings.cmd = parsed.name;
    // "line:foo" has 8 bytes and its name "foo" has 3, so there was a prefix. Without one the
    // protocol stays unset and --each may still choose it, while "file:foo" settles it.
    if (parsed.name.size() != operand.size()) {  // a prefix said it
        settings.protocol = parsed.link;
    }
    return settings;
}

quintor::Result<EngineSettings> WithEach(EngineSettings own, const EngineSettings& each) {
    // Has to come before Link() is asked below, because an engine may be a line engine only
    // through --each.
    if (!own.protocol) {
        own.protocol = each.protocol;
    }
    own.memory = own.memory ? own.memory : each.memory;
    if (own.Link() == EngineLink::Files) {
        // Only the engine's own keys fail here. Line-only keys of --each are passed over, so one
        // --each can serve file and line engines together.
        const char* lineKey = own.tc                 ? "tc"
                              : own.dir              ? "dir"
                              : !own.options.empty() ? "option.KEY"
                                                     : nullptr;
        if (lineKey != nullptr) {
            return quintor::Fail(
                "engine '" + own.cmd + "': key '" + lineKey +
                "' is for line engines (protocol=line); a file engine runs in the private "
                "exchange directory of each game, within --timeout-ms");
        }
        // The test is whether send was given, not its value: send=turn is refused for a file
        // engine just like send=board.
        const char* told = own.limits.FirstGiven() != nullptr ? own.limits.FirstGiven()
                           : own.boardEveryMove               ? "send"
                                                              : nullptr;
        if (told != nullptr) {
            return quintor::Fail("engine '" + own.cmd + "': key '" + told +
                                 "' is for line engines (protocol=line); a file engine is told "
                                 "nothing but the board and its stone");
        }
    } else {
        // A time control is taken whole: an own tc=5000 against 1000/60000 in --each leaves 5000
        // per move and no budget. The search limits below are filled in one by one.
        own.tc = own.tc ? own.tc : each.tc;
        own.dir = own.dir ? own.dir : each.dir;
        own.limits.threads = own.limits.threads ? own.limits.threads : each.limits.threads;
        own.limits.nodes = own.limits.nodes ? own.limits.nodes : each.limits.nodes;
        own.limits.depth = own.limits.depth ? own.limits.depth : each.limits.depth;
        own.boardEveryMove = own.boardEveryMove ? own.boardEveryMove : each.boardEveryMove;
        // With a=1 and b=2 in --each and b=3 of its own, an engine ends up with a=1, then b=3.
        std::vector<std::pair<std::string, std::string>> options;
        for (const auto& option : each.options) {
            const bool overridden =
                std::any_of(own.options.begin(), own.options.end(),
                            [&](const auto& o) { return o.first == option.first; });
            if (!overridden) {
                options.push_back(option);
            }
        }
        options.insert(options.end(), own.options.begin(), own.options.end());
        own.options = std::move(options);
    }
    // Also taken whole, for either protocol: an engine's own arguments replace the shared ones and
    // are not joined to them.
    if (!own.args) {
        own.args = each.args;
    }
    return own;
}

quintor::Result<void> CheckEngineName(const std::string& name) {
    if (name.empty() || HasControl(name) ||
        name.find_first_of(kNotInFileNames) != std::string::npos) {
        return quintor::Fail("invalid value '" + name +
                             "' for 'name' (not empty, no control characters and none of " +
                             std::string(kNotInFileNames) + ": it names the engine's log file)");
    }
    return quintor::Success();
}

// Makes a name out of free text by replacing the characters that CheckEngineName would refuse. The
// text needs something other than blanks in it.
std::string FitEngineName(std::string_view text) {
    constexpr std::size_t kMostBytes = 64;
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    std::string_view kept = text.substr(first, last - first + 1);
    if (kept.size() > kMostBytes) {
        std::size_t cut = kMostBytes;
        // kept[cut] is the first byte to be dropped; while it continues a character, the cut moves
        // back. With a three-byte character at bytes 63 to 65 the cut goes from 64 to 63, and the
        // character is left out whole.
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) {
            --cut;  // not inside a character of UTF-8
        }
        kept = kept.substr(0, cut);
    }
    std::string name(kept);
    for (char& c : name) {
        // One byte becomes one '_', so the name does not grow past the limit again: "a/b:c"
        // becomes "a_b_c".
        if (HasControl(std::string_view(&c, 1)) || kNotInFileNames.find(c) != std::string::npos) {
            c = '_';
        }
    }
    // A cut may leave blanks at the end, which a file name on Windows cannot keep.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

}  // namespace quintor::cmdline
