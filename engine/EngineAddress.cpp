/*
 * Splits a user's engine address into link and name, and gives back the prefix with which a name
 * parses to the same link again.
 */
#include "engine/EngineAddress.h"

#include <string_view>

namespace quintor::engine {

namespace {

constexpr std::string_view kLinePrefix = "line:";
constexpr std::string_view kFilePrefix = "file:";

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

EngineAddress ParseEngineAddress(const std::string& text) {
    if (StartsWith(text, kLinePrefix)) {
        return {EngineLink::Line, text.substr(kLinePrefix.size())};
    }
    if (StartsWith(text, kFilePrefix)) {
        return {EngineLink::Files, text.substr(kFilePrefix.size())};
    }
    return {EngineLink::Files, text};
}

std::string AddressPrefix(EngineLink link, const std::string& name) {
    if (link == EngineLink::Line) {
        return std::string(kLinePrefix);
    }
    // Parsing strips one prefix at most, so a file engine named "line:a" must be written
    // "file:line:a"; bare, it would come back as a line engine.
    return StartsWith(name, kLinePrefix) || StartsWith(name, kFilePrefix) ? std::string(kFilePrefix)
                                                                          : std::string();
}

}  // namespace quintor::engine
