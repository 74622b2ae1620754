#include "platform/win32/CommandLine.h"

#include "platform/win32/WideText.h"

namespace quintor::platform {

namespace CommandLine {

std::wstring Quote(std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        return std::wstring(argument);
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;  // in a row, just before the current character
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
        } else if (c == L'"') {
            // 2n backslashes and \" give n backslashes and a quote.
            quoted.append(backslashes + 1, L'\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        quoted += c;
    }
    // Before the closing quote 2n backslashes give n.
    quoted.append(backslashes, L'\\');
    return quoted + L"\"";
}

std::wstring Build(const std::wstring& program, const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + program + L"\"";
    for (const std::string& argument : arguments) {
        line += L" " + Quote(WideText::FromUtf8(argument));
    }
    return line;
}

}  // namespace CommandLine

}  // namespace quintor::platform
