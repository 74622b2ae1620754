#include "platform/posix/WineLaunch.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/posix/ProgramPath.h"
#include "platform/posix/UniqueFd.h"

namespace quintor::platform {

namespace {

constexpr std::string_view kWindowsSuffix = ".exe";
constexpr std::string_view kWindowsMagic = "MZ";  // the first bytes of every Windows executable
constexpr off_t kPeOffsetAt = 0x3c;               // where the offset of the PE header stands
constexpr std::string_view kPeMagic{"PE\0\0", 4};
constexpr uint16_t kMachineI386 = 0x14c;                 // the machine of a 32-bit x86 program
constexpr const char* kWineSystemDir = "C:\\windows\\";  // as Wine names its system programs
constexpr std::string_view kConsoleHost = "conhost.exe";
constexpr std::string_view kWineServer = "wineserver";

std::string PathOf(const std::string& program, const std::string& workDir) {
    return program[0] == '/' ? program : workDir + '/' + program;
}

// The path of `wine`'s installation: the directory above the one that holds `loader`, with
// links resolved (/usr for /usr/bin/wine); empty when it cannot be resolved.
std::string InstallationOf(const std::string& loader) {
    char* real = realpath(loader.c_str(), nullptr);
    if (real == nullptr) {
        return {};
    }
    std::string path(real);
    free(real);
    for (int i = 0; i < 2; ++i) {
        path.resize(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    }
    return path;
}

// Whether the Wine installations of `loaders` have their 64-bit half and their 32-bit half:
// their Windows libraries (ntdll.dll) for each, in the folders where Debian, Wine's own install
// and the other distributions keep them.
struct WineHalves {
    bool has64 = false;
    bool has32 = false;
};
WineHalves FindHalves(const std::vector<std::string>& loaders) {
    constexpr std::array kLibraryDirs = {"/lib/x86_64-linux-gnu/wine", "/lib/i386-linux-gnu/wine",
                                         "/lib64/wine", "/lib32/wine", "/lib/wine"};
    WineHalves halves;
    for (const std::string& loader : loaders) {
        const std::string installation = InstallationOf(loader);
        for (const char* dir : kLibraryDirs) {
            const std::string libraries = installation + dir;
            halves.has64 |= access((libraries + "/x86_64-windows/ntdll.dll").c_str(), R_OK) == 0;
            halves.has32 |= access((libraries + "/i386-windows/ntdll.dll").c_str(), R_OK) == 0;
        }
    }
    return halves;
}

// True if the Windows program at `path` is built for 32-bit x86 (its PE header's machine).
bool Is32BitProgram(const std::string& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    uint8_t offset[4] = {};
    if (!fd.Valid() || pread(fd.Get(), offset, sizeof offset, kPeOffsetAt) != sizeof offset) {
        return false;
    }
    const off_t header = offset[0] | offset[1] << 8 | offset[2] << 16 | off_t{offset[3]} << 24;
    uint8_t pe[6] = {};
    return pread(fd.Get(), pe, sizeof pe, header) == sizeof pe &&
           std::string_view(reinterpret_cast<const char*>(pe), kPeMagic.size()) == kPeMagic &&
           (pe[4] | pe[5] << 8) == kMachineI386;
}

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
    const std::string path = PathOf(program, workDir);
    char magic[2] = {};
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return fd.Valid() && read(fd.Get(), magic, sizeof magic) == sizeof magic &&
           std::string_view(magic, sizeof magic) == kWindowsMagic;
}

std::string MissingWine(const std::string& program, const std::string& workDir) {
    const std::string wine = FindOnPath("wine");
    if (wine.empty()) {
        return "a Windows program, and Wine is not installed (no wine on the PATH)";
    }
    if (Is32BitProgram(PathOf(program, workDir))) {
        // Wine's 64-bit half alone "runs" a 32-bit program by ending at once with status 0. The
        // loader Wine names in WINELOADER may live elsewhere than a `wine` script on the PATH.
        std::vector<std::string> loaders = {wine};
        if (const char* named = std::getenv("WINELOADER"); named != nullptr && *named != '\0') {
            loaders.emplace_back(named);
        }
        const WineHalves halves = FindHalves(loaders);
        if (halves.has64 && !halves.has32) {
            return "a 32-bit Windows program, and Wine's 32-bit half is not installed (the "
                   "package wine32:i386)";
        }
    }
    return {};
}

quintor::Result<PosixProcess::Command> CommandFor(const std::string& program,
                                                  const std::string& workDir) {
    if (std::string missing = MissingWine(program, workDir); !missing.empty()) {
        return quintor::Fail(std::move(missing));
    }
    const std::string wine = FindOnPath("wine");
    PosixProcess::Command command;
    command.executable = wine;
    command.arguments = {wine, program};
    command.spared = IsSharedWineProcess;
    command.leavesGroupByDesign = true;
    return command;
}

}  // namespace WineLaunch

}  // namespace quintor::platform
