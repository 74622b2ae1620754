#include "platform/FileSearch.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool HasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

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

// `pattern` made absolute and normalised; nullopt when there is no last component to match.
std::optional<fs::path> AbsolutePattern(const std::string& pattern) {
    if (pattern.empty() || pattern.back() == '/') {
        return std::nullopt;
    }
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(pattern), ec).lexically_normal();
    if (ec || !p.has_filename() || p.filename() == "." || p.filename() == "..") {
        return std::nullopt;
    }
    return p;
}

// The smallest name in `dir` matching `pattern`; empty when none.
std::string SmallestMatch(const fs::path& dir, const std::string& pattern) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    std::string best;
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool hiddenOk = name[0] != '.' || pattern[0] == '.';
        if (hiddenOk && FileSearch::WildcardMatch(pattern, name) && (best.empty() || name < best)) {
            best = name;
        }
    }
    return best;
}

}  // namespace

namespace FileSearch {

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

std::string FindFirstMatch(const std::string& pattern) {
    const std::optional<fs::path> path = AbsolutePattern(pattern);
    if (!path) {
        return {};
    }
    const std::string last = path->filename().string();
    if (!HasWildcard(last)) {
        std::error_code ec;
        return fs::symlink_status(*path, ec).type() != fs::file_type::not_found && !ec
                   ? path->string()
                   : std::string();
    }
    const std::string match = SmallestMatch(path->parent_path(), last);
    return match.empty() ? std::string() : (path->parent_path() / match).string();
}

}  // namespace FileSearch
