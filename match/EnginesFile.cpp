/*
 * Turns the JSON text of an engines file into engine settings, stopping at the first error. Read
 * loads the file and hands its text to Parse, which lets the JSON library check the syntax and
 * then converts the elements one by one through EngineOf and SetMember. Those two report only what
 * is wrong; Parse adds the file name, the line and the engine's number. The line comes from a
 * second scan of the text, ElementLines, which relies on the text having parsed already.
 */
#include "match/EnginesFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/FileSystem.h"

namespace quintor::match {

namespace {

using json = nlohmann::ordered_json;

// The 1-based line of `offset`: one more than the newlines before it. An offset past the end
// counts as the end, so a position the parser gives there still yields a line.
int LineAt(const std::string& text, std::size_t offset) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// The line on which each element of the top-level array of valid JSON `text` begins.
std::vector<int> ElementLines(const std::string& text) {
    std::vector<int> lines;
    int depth = 0;
    bool inString = false;
    bool expectElement = false;  // inside the top array, before an element
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so that an escaped quote does not end the
            // string. Brackets and commas inside strings never reach the checks below.
            i += c == '\\';
            inString = c != '"';
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        // Tested before the brackets are counted, because an element usually opens with one itself
        // and would raise the depth to 2 first.
        if (depth == 1 && expectElement) {
            lines.push_back(LineAt(text, i));
            expectElement = false;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // True only for the bracket that opens the top array; one that opens an element takes
            // the depth to 2 and leaves this false until the next comma at depth 1.
            expectElement = ++depth == 1;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectElement = true;
        }
    }
    return lines;
}

// A value of the file as the text of a KEY=VALUE word: a string as it is, a whole number in
// decimal; nothing else.
quintor::Result<std::string> TextOf(const json& value, const std::string& key) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // 2 becomes "2", while 2.5, true and null fall through to the failure.
    if (value.is_number_integer() || value.is_number_unsigned()) {
        return value.dump();
    }
    return quintor::Fail("key '" + key + "' needs a string or a whole number");
}

quintor::Result<void> SetMember(cmdline::EngineSettings& settings, const std::string& key,
                                const json& value) {
    using cmdline::SettingsScope;
    // Words of an array are stored as they are, without SetEngineKey; "args" as a string goes the
    // common way at the end.
    if (key == "args" && value.is_array()) {
        std::vector<std::string> words;
        for (const json& word : value) {
            if (!word.is_string()) {
                return quintor::Fail("key 'args' needs an array of strings or a string");
            }
            words.push_back(word.get<std::string>());
        }
        if (settings.args) {
            return quintor::Fail("key 'args' is given twice");
        }
        settings.args = std::move(words);
        return quintor::Success();
    }
    if (key == "options") {
        if (!value.is_object()) {
            return quintor::Fail("key 'options' needs an object");
        }
        for (const auto& [option, optionValue] : value.items()) {
            // {"thread_num": 2} is set as key "option.thread_num" with the text "2".
            const std::string optionKey = "option." + option;
            quintor::Result<std::string> text = TextOf(optionValue, optionKey);
            // A value that cannot be text and a key that is refused both end up in `set`, so one
            // check below handles either.
            quintor::Result<void> set =
                text ? cmdline::SetEngineKey(settings, SettingsScope::Engine, optionKey, *text)
                     : text.Failure();
            if (!set) {
                return set;
            }
        }
        return quintor::Success();
    }
    quintor::Result<std::string> text = TextOf(value, key);
    if (!text) {
        return text.Failure();
    }
    return cmdline::SetEngineKey(settings, SettingsScope::Engine, key, *text);
}

quintor::Result<cmdline::EngineSettings> EngineOf(const json& object) {
    if (!object.is_object()) {
        return quintor::Fail("an engine is an object of keys, {\"cmd\": PATH, ...}");
    }
    cmdline::EngineSettings settings;
    // The ordered JSON type keeps the members in file order, so the first bad key in the file is
    // the one reported.
    for (const auto& [key, value] : object.items()) {
        if (quintor::Result<void> set = SetMember(settings, key, value); !set) {
            return set.Failure();
        }
    }
    // Checked after the loop, since "cmd" may stand anywhere among the keys.
    if (settings.cmd.empty()) {
        return quintor::Fail("an engine needs \"cmd\"");
    }
    return settings;
}

}  // namespace

namespace EnginesFile {

quintor::Result<std::vector<cmdline::EngineSettings>> Parse(const std::string& text,
                                                            const std::string& name) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        // e.byte is the 1-based position where the parser stopped.
        const std::string what = e.what();
        // The library puts its error id and its own position before the first ": "; both are
        // dropped, as the file and line are written here.
        const std::size_t cut = what.find(": ");
        return quintor::Fail(name + ":" + std::to_string(LineAt(text, e.byte - 1)) + ": " +
                             (cut == std::string::npos ? what : what.substr(cut + 2)));
    } catch (const json::out_of_range& e) {
        // A number beyond what the parser holds ("1e999"): its text is in the message, not its
        // place, so the line is that of the first such text.
        const std::string what = e.what();
        const std::size_t open = what.find('\'');
        const std::size_t close = what.rfind('\'');
        const std::size_t at =
            open < close ? text.find(what.substr(open + 1, close - open - 1)) : std::string::npos;
        const std::size_t cut = what.find("] ");
        return quintor::Fail(name + ":" +
                             std::to_string(at == std::string::npos ? 1 : LineAt(text, at)) + ": " +
                             (cut == std::string::npos ? what : what.substr(cut + 2)));
    }
    if (!document.is_array()) {
        return quintor::Fail(name + ":1: an engines file is a JSON array of engine objects");
    }
    // Indexed like `document`: entry i is the line where element i begins.
    const std::vector<int> lines = ElementLines(text);
    std::vector<cmdline::EngineSettings> engines;
    for (std::size_t i = 0; i < document.size(); ++i) {
        quintor::Result<cmdline::EngineSettings> engine = EngineOf(document[i]);
        if (!engine) {
            const int line = i < lines.size() ? lines[i] : 1;
            // Gives, for example, "engines.json:4: engine 2: an engine needs "cmd"", with the line
            // where the engine's object begins, not that of the key.
            return quintor::Fail(name + ":" + std::to_string(line) + ": engine " +
                                 std::to_string(i + 1) + ": " + engine.Message());
        }
        engines.push_back(std::move(*engine));
    }
    return engines;
}

quintor::Result<std::vector<cmdline::EngineSettings>> Read(const std::string& path) {
    // Binary mode keeps the bytes as they are in the file, without line-end translation.
    std::ifstream in(platform::FileSystem::NativePath(path), std::ios::binary);
    if (!in) {
        return quintor::Fail("cannot read " + path + ": " + std::strerror(errno));
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), path);
}

}  // namespace EnginesFile

}  // namespace quintor::match
