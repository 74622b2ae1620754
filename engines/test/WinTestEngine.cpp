// The Windows test engines: one program, built once per behaviour with TEST_ENGINE_MODE naming
// it. Each misbehaves in one way the referee has to survive on Windows:
//   hang        answers "0,0", then never ends
//   hang-child  starts a copy of itself that never ends, then never ends either; writes nothing
//   crash       dies of an access violation without writing
//   detach      starts a copy of itself that never ends, away from its console and in a process
//               group of its own (what comes nearest to setsid), then dies of an access violation
//   leave-child starts a copy of itself that never ends, answers "0,0" and ends
//   pipe-child  starts a copy of itself that never ends and holds its standard handles (a line
//               engine's pipes), writes "OK" on its standard output (a line engine's answer to
//               START), then never ends either
//   pipe-orphan starts such a copy of itself, then ends
//   report      writes facts about how it was started into "report.txt" and answers "0,0":
//               its argument count, its current directory, what its standard handles are, and
//               whether the handle whose value $QUINTOR_TEST_HANDLE gives is open in it; then the
//               arguments after its own path as the C runtime's parser reads its command line
//               (CommandLineToArgvW agrees with it), one "arg <argument>" line each, in UTF-8
//   spoil       answers "0,0", then spoils its exchange directory as $QUINTOR_TEST_SPOIL says:
//               "board-dir" (a directory in place of plocha.dat, the default) or "board-readonly"
//               (plocha.dat made read-only)
// The engines that hang, detach or leave a child write their process ids (the engine's, then the
// child's) into "pids.txt".
#include <windows.h>
// windows.h first: this needs its types.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kMode = TEST_ENGINE_MODE;
constexpr const wchar_t* kChildArgument = L"child";

void WriteFile(const char* path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

[[noreturn]] void Hang() {
    for (;;) {
        Sleep(INFINITE);
    }
}

// Starts this program again with the argument "child"; returns its process id, 0 on failure.
// `shareStandardHandles`: the child inherits this program's standard handles.
DWORD StartChild(bool shareStandardHandles = false, DWORD flags = CREATE_NO_WINDOW) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + kChildArgument;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    if (shareStandardHandles) {
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, shareStandardHandles, flags,
                        nullptr, nullptr, &start, &info)) {
        return 0;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return info.dwProcessId;
}

// What a standard handle is: "device" for a character device that is no console (the null
// device), "console", "file", "pipe", or "none" when there is none.
std::string HandleKind(DWORD which) {
    HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
        return "none";
    }
    switch (GetFileType(h)) {
        case FILE_TYPE_CHAR:
            return GetConsoleMode(h, &mode) ? "console" : "device";
        case FILE_TYPE_DISK:
            return "file";
        case FILE_TYPE_PIPE:
            return "pipe";
        default:
            return "other";
    }
}

// "open" if the handle named by $QUINTOR_TEST_HANDLE (a number) is open here, else "closed".
std::string TestHandle() {
    const char* value = std::getenv("QUINTOR_TEST_HANDLE");
    DWORD flags = 0;
    HANDLE h =
        value == nullptr ? nullptr : reinterpret_cast<HANDLE>(std::strtoull(value, nullptr, 10));
    return h != nullptr && GetHandleInformation(h, &flags) ? "open" : "closed";
}

std::string Utf8(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// One "arg <argument>" line for each argument after the program's own path.
std::string Arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string lines;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        lines += "arg " + Utf8(wide[i]) + "\n";
    }
    LocalFree(wide);
    return lines;
}

std::string Report(int argc) {
    wchar_t dir[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, dir);
    char utf8[4 * MAX_PATH] = {};
    WideCharToMultiByte(CP_UTF8, 0, dir, static_cast<int>(n), utf8, sizeof utf8 - 1, nullptr,
                        nullptr);
    return "argc " + std::to_string(argc) + "\ncwd " + utf8 + "\nstdin " +
           HandleKind(STD_INPUT_HANDLE) + "\nstdout " + HandleKind(STD_OUTPUT_HANDLE) +
           "\nstderr " + HandleKind(STD_ERROR_HANDLE) + "\ntest handle " + TestHandle() + "\n" +
           Arguments();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "child") {
        Hang();  // the child of hang-child
    }
    if (kMode == "hang") {
        WriteFile("tah.dat", "0,0");
        WriteFile("pids.txt", std::to_string(GetCurrentProcessId()));
        Hang();
    } else if (kMode == "hang-child") {
        const DWORD child = StartChild();
        WriteFile("pids.txt", std::to_string(GetCurrentProcessId()) + " " + std::to_string(child));
        Hang();
    } else if (kMode == "leave-child") {
        StartChild();
        WriteFile("tah.dat", "0,0");
    } else if (kMode == "pipe-child" || kMode == "pipe-orphan") {
        const DWORD child = StartChild(true);
        WriteFile("pids.txt", std::to_string(GetCurrentProcessId()) + " " + std::to_string(child));
        if (kMode == "pipe-child") {
            DWORD written = 0;
            ::WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "OK\r\n", 4, &written, nullptr);
            Hang();
        }
    } else if (kMode == "crash" || kMode == "detach") {
        if (kMode == "detach") {
            const DWORD child = StartChild(false, DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP);
            WriteFile("pids.txt",
                      std::to_string(GetCurrentProcessId()) + " " + std::to_string(child));
        }
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (kMode == "spoil") {
        WriteFile("tah.dat", "0,0");
        const char* how = std::getenv("QUINTOR_TEST_SPOIL");
        if (how != nullptr && std::string_view(how) == "board-readonly") {
            SetFileAttributesA("plocha.dat", FILE_ATTRIBUTE_READONLY);
        } else {
            DeleteFileA("plocha.dat");
            CreateDirectoryA("plocha.dat", nullptr);
        }
    } else if (kMode == "report") {
        WriteFile("report.txt", Report(argc));
        WriteFile("tah.dat", "0,0");
    }
    return 0;
}
