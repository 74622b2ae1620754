/*
 * Finds the first name, in byte order, that matches a pattern, and returns it as an absolute path
 * or an empty string. The pattern is normalised first; wildcards count in its last component
 * alone, and the directory before it is taken literally. A pattern without wildcards is just an
 * existence check.
 */
#include "platform/FileSearch.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace quintor::platform {

namespace fs = std::filesystem;

namespace {

// `pattern` made absolute and normalised; nullopt when there is no last component to match.
std::optional<fs::path> AbsolutePattern(const std::string& pattern) {
    if (pattern.empty() || pattern.back() == '/') {
        return std::nullopt;
    }
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(pattern), ec).lexically_normal();
    // Normalising can remove the last component: "/tmp/a/.." becomes "/tmp/", which has no file
    // name left.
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
        // As in a shell, "*" passes over hidden names; ".*" finds them.
        const bool hiddenOk = name[0] != '.' || pattern[0] == '.';
        if (hiddenOk && FileSearch::WildcardMatch(pattern, name) && (best.empty() || name < best)) {
            best = name;
        }
    }
    return best;
}

}  // namespace

namespace FileSearch {

std::string FindFirstMatch(const std::string& pattern) {
    const std::optional<fs::path> path = AbsolutePattern(pattern);
    if (!path) {
        return {};
    }
    const std::string last = path->filename().string();
    if (!FileSearch::HasWildcard(last)) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link counts as found.
        return fs::symlink_status(*path, ec).type() != fs::file_type::not_found && !ec
                   ? path->string()
                   : std::string();
    }
    const std::string match = SmallestMatch(path->parent_path(), last);
    return match.empty() ? std::string() : (path->parent_path() / match).string();
}

}  // namespace FileSearch

}  // namespace quintor::platform
