#include "platform/posix/WineLaunch.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/posix/ProgramPath.h"
#include "platform/posix/UniqueFd.h"

namespace quintor::platform {

namespace {

constexpr std::string_view kWindowsSuffix = ".exe";
constexpr std::string_view kWindowsMagic = "MZ";  // the first bytes of every Windows executable
constexpr const char* kWineSystemDir = "C:\\windows\\";  // as Wine names its system programs
constexpr std::string_view kConsoleHost = "conhost.exe";
constexpr std::string_view kWineServer = "wineserver";

// Wine's server and system processes (its services), which other Windows programs share. The
// program's console host is not one of them: it goes with the program.
bool IsSharedWineProcess(const std::string& command) {
    return command.find(kWineServer) != std::string::npos ||
           (strncasecmp(command.c_str(), kWineSystemDir, strlen(kWineSystemDir)) == 0 &&
            command.find(kConsoleHost) == std::string::npos);
}

}  // namespace

std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        const std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + std::string(name);
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

namespace WineLaunch {

bool IsSharedProcess(const std::string& commandLine) {
    return IsSharedWineProcess(commandLine);
}

bool IsWindowsProgram(const std::string& program, const std::string& workDir) {
    if (program.size() <= kWindowsSuffix.size() ||
        strcasecmp(program.c_str() + program.size() - kWindowsSuffix.size(),
                   kWindowsSuffix.data()) != 0) {
        return false;
    }
    const std::string path = program[0] == '/' ? program : workDir + '/' + program;
    char magic[2] = {};
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return fd.Valid() && read(fd.Get(), magic, sizeof magic) == sizeof magic &&
           std::string_view(magic, sizeof magic) == kWindowsMagic;
}

quintor::Result<PosixProcess::Command> CommandFor(const std::string& program) {
    const std::string wine = FindOnPath("wine");
    if (wine.empty()) {
        return quintor::Fail("Wine is not installed");
    }
    return PosixProcess::Command{wine, {wine, program}, IsSharedWineProcess, true, nullptr, false};
}

}  // namespace WineLaunch

}  // namespace quintor::platform
