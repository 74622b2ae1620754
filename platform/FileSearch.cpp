#include "platform/FileSearch.h"

namespace quintor::platform {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the character at `pos`: a whole UTF-8 sequence (a Czech letter is two bytes),
// or a single byte where the bytes are not well-formed UTF-8.
size_t CharLength(std::string_view s, size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    const size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                                                         : 1;
    if (pos + length > s.size()) {
        return 1;
    }
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuationByte(s[pos + i])) {
            return 1;
        }
    }
    return length;
}

}  // namespace

namespace FileSearch {

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // Greedy matching with one backtrack point: the last "*" seen and where it started to eat.
    // The name is taken character by character ("?" and "*" never split a UTF-8 sequence);
    // other pattern bytes match byte for byte.
    size_t p = 0, n = 0;
    size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharLength(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            resume += CharLength(name, resume);
            n = resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace FileSearch

}  // namespace quintor::platform
