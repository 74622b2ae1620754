#include "platform/FileSearch.h"

#include <windows.h>

#include <vector>

#include "platform/win32/WideText.h"

namespace quintor::platform {

namespace {

// `pattern` made absolute and normalised by the system, with backslashes; empty when there is
// no last component to match.
std::wstring AbsolutePattern(const std::string& pattern) {
    const size_t slash = pattern.find_last_of("/\\");
    const std::string typed = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (typed.empty() || typed == "." || typed == "..") {
        return {};
    }
    const std::wstring relative = WideText::Path(pattern);
    const DWORD size = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    std::vector<wchar_t> buffer(size + 1);
    const DWORD n = GetFullPathNameW(relative.c_str(), size + 1, buffer.data(), nullptr);
    if (size == 0 || n == 0 || n > size) {
        return {};
    }
    return std::wstring(buffer.data(), n);
}

// `text` with every letter in upper case, as the file system compares names.
std::string Folded(const std::wstring& text) {
    std::wstring upper = text;
    if (!upper.empty()) {
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    }
    return WideText::ToUtf8(upper);
}

// The smallest name (in byte order of UTF-8) in `dir` matching `pattern` regardless of case;
// empty when none. Every entry is listed and matched here: FindFirstFileW's own matching would
// also look at 8.3 short names.
std::wstring SmallestMatch(const std::wstring& dir, const std::wstring& pattern) {
    const std::string folded = Folded(pattern);
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::wstring best;
    std::string bestUtf8;
    do {
        const std::wstring name = entry.cFileName;
        const bool hiddenOk = name[0] != L'.' || pattern[0] == L'.';
        if (name == L"." || name == L".." || !hiddenOk ||
            !FileSearch::WildcardMatch(folded, Folded(name))) {
            continue;
        }
        const std::string utf8 = WideText::ToUtf8(name);
        if (best.empty() || utf8 < bestUtf8) {
            best = name;
            bestUtf8 = utf8;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return best;
}

}  // namespace

namespace FileSearch {

std::string FindFirstMatch(const std::string& pattern) {
    const std::wstring path = AbsolutePattern(pattern);
    if (path.empty()) {
        return {};
    }
    const size_t slash = path.rfind(L'\\');
    const std::wstring dir = path.substr(0, slash);
    const std::wstring last = path.substr(slash + 1);
    if (!HasWildcard(WideText::ToUtf8(last))) {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ? WideText::ToUtf8(path)
                                                                           : std::string();
    }
    const std::wstring match = SmallestMatch(dir, last);
    return match.empty() ? std::string() : WideText::ToUtf8(dir + L"\\" + match);
}

}  // namespace FileSearch

}  // namespace quintor::platform
