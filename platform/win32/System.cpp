#include "platform/System.h"

#include <windows.h>
// windows.h first: this needs its types.
#include <shellapi.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win32/CurrentUser.h"
#include "platform/win32/WideText.h"

namespace quintor::platform {

namespace {

constexpr const char* kFallbackName = "quintor";
constexpr DWORD kLongestPath = 32768;

// The exit codes of processes that died of an exception (NTSTATUS values), by their names.
struct StatusName {
    DWORD code;
    const char* name;
};
constexpr StatusName kStatusNames[] = {
    {0xC0000005u, "STATUS_ACCESS_VIOLATION"},       {0xC000001Du, "STATUS_ILLEGAL_INSTRUCTION"},
    {0xC0000094u, "STATUS_INTEGER_DIVIDE_BY_ZERO"}, {0xC00000FDu, "STATUS_STACK_OVERFLOW"},
    {0xC0000409u, "STATUS_STACK_BUFFER_OVERRUN"},   {0xC000013Au, "STATUS_CONTROL_C_EXIT"},
};

// The C run-time's signals, which the console control handler raises.
constexpr struct {
    int number;
    const char* name;
} kSignalNames[] = {
    {SIGINT, "SIGINT"},   {SIGILL, "SIGILL"},   {SIGFPE, "SIGFPE"},     {SIGSEGV, "SIGSEGV"},
    {SIGTERM, "SIGTERM"}, {SIGABRT, "SIGABRT"}, {SIGBREAK, "SIGBREAK"},
};

// The console's output code page before UseUtf8Console, given back at exit.
UINT g_consoleCodePage = 0;

}  // namespace

namespace System {

std::string ApplicationName() {
    std::vector<wchar_t> buffer(kLongestPath);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), kLongestPath);
    std::wstring name(buffer.data(), n < kLongestPath ? n : 0);
    if (const size_t slash = name.find_last_of(L"\\/"); slash != std::wstring::npos) {
        name.erase(0, slash + 1);
    }
    if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) {
        name.resize(dot);
    }
    return name.empty() ? kFallbackName : WideText::ToUtf8(name);
}

// The last part of the user's security identifier (its relative id, 1000 and up for people's
// accounts): what a user id is on POSIX.
long UserId() {
    std::vector<unsigned char> sid = CurrentUser::Sid();
    if (sid.empty()) {
        return 0;
    }
    const UCHAR count = *GetSidSubAuthorityCount(sid.data());
    return count == 0 ? 0 : static_cast<long>(*GetSidSubAuthority(sid.data(), count - 1u));
}

long ProcessId() {
    return static_cast<long>(GetCurrentProcessId());
}

bool ProcessExists(long pid) {
    if (pid <= 0) {
        return false;
    }
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED;  // someone else's
    }
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

void Sleep(int ms) {
    if (ms > 0) {
        ::Sleep(static_cast<DWORD>(ms));
    }
}

// The performance counter, not GetTickCount64, whose steps of about 16 ms are too coarse for
// timing engine turns.
long long MonotonicMs() {
    static const long long frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart / frequency * 1000 + now.QuadPart % frequency * 1000 / frequency;
}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::string ErrorText(int code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text != nullptr ? text : L"", n);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : WideText::ToUtf8(message);
}

// On Windows nothing is killed by a signal: a process that died of an exception exits with the
// exception's status, which ChildProcess reports in place of a signal.
quintor::Error LastError() {
    return quintor::Fail(ErrorText(static_cast<int>(GetLastError())));
}

std::string SignalName(int signal) {
    for (const auto& s : kSignalNames) {
        if (s.number == signal) {
            return s.name;
        }
    }
    for (const StatusName& s : kStatusNames) {
        if (s.code == static_cast<DWORD>(signal)) {
            return s.name;
        }
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "exception 0x%08lX", static_cast<unsigned long>(signal));
    return static_cast<DWORD>(signal) >= 0xC0000000u ? hex : "signal " + std::to_string(signal);
}

std::vector<std::string> Arguments(int, char**) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        args.push_back(WideText::ToUtf8(wide[i]));
    }
    LocalFree(wide);
    return args;
}

void UseUtf8Console() {
    const UINT current = GetConsoleOutputCP();
    if (current == 0 || current == CP_UTF8) {
        return;  // no console, or one that shows UTF-8 already
    }
    if (SetConsoleOutputCP(CP_UTF8)) {
        g_consoleCodePage = current;
        std::atexit([] { SetConsoleOutputCP(g_consoleCodePage); });
    }
}

}  // namespace System

}  // namespace quintor::platform
