#include "platform/posix/SandboxLaunch.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string_view>

#include "platform/ChildProcess.h"
#include "platform/Sandbox.h"
#include "platform/System.h"
#include "platform/posix/Cgroups.h"
#include "platform/posix/ProgramPath.h"
#include "platform/posix/WineLaunch.h"

namespace quintor::platform {

namespace {

// The system's folders a program needs to run: loaders, libraries, interpreters. On a system
// with a merged /usr the top-level ones are links into it, and stay links.
constexpr const char* kSystemDirs[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64",
                                       "/libx32"};
// Of /etc only what loading and naming need; nothing that holds a secret.
constexpr const char* kSystemFiles[] = {"/etc/ld.so.cache", "/etc/ld.so.conf",
                                        "/etc/ld.so.conf.d", "/etc/alternatives",
                                        "/etc/localtime", "/etc/nsswitch.conf", "/etc/passwd",
                                        "/etc/group", "/etc/os-release"};
constexpr const char* kDevices[] = {"/dev/null", "/dev/zero", "/dev/random", "/dev/urandom"};
constexpr const char* kPidsCgroupV1 = "/sys/fs/cgroup/pids";  // named when none can be made

// The Wine prefix of the sandbox's Windows programs: the template's name in the run's folder, the
// name of its private copies there, and what of it every start shares read-only (Windows' own
// folders, all but a few megabytes of it).
constexpr const char* kWineTemplate = "wine-prefix";
constexpr const char* kWineCopy = "wine-";
constexpr const char* kWineShared[] = {"drive_c/windows", "drive_c/Program Files",
                                       "drive_c/Program Files (x86)"};
// How long wineboot may take to make the template: tens of seconds on a busy machine.
constexpr int kWinebootWaitMs = 300000;
// What makes the template: Wine's first start in an empty prefix fills it; the server, once no
// program is left, writes the registry and ends.
constexpr const char* kWineboot = "wine wineboot --init && wineserver -w";

// How the number of processes is limited, chosen at Enable.
enum class Limit { None, Cgroup, Rlimit };

struct State {
    std::mutex mutex;
    std::string bwrap;    // the bwrap program
    std::string prlimit;  // the prlimit program (util-linux), for Limit::Rlimit
    Limit limit = Limit::None;
    std::string gap;     // why the processes are not limited, with Limit::None
    std::string making;  // the Wine prefix being made, which its wineboot start works in
};

State& Shared() {
    static State state;
    return state;
}

// The Wine prefix template, made once per run (see Sandbox::Prepare).
struct WinePrefix {
    std::mutex mutex;        // held while it is made
    std::string path;        // the template, once made
    std::string folder;      // the folder it and its copies are in
    bool ownFolder = false;  // the folder was made here (no Prepare), and goes at exit
};

WinePrefix& Wine() {
    static WinePrefix wine;
    return wine;
}

std::atomic<bool> g_on{false};

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::string ReadLink(const char* path) {
    char target[PATH_MAX];
    const ssize_t n = readlink(path, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

bool Exists(const char* path) {
    struct stat s {};
    return lstat(path, &s) == 0;
}

// A pids cgroup of our own limited to kMaxProcesses; empty when none can be made.
std::string MakePidsCgroup() {
    return Cgroups::MakePids(Sandbox::kMaxProcesses);
}

// Picks the process limit (called with the state's lock held).
void ChooseLimit(State& state) {
    state.limit = Limit::None;
    state.gap.clear();
    if (const std::string probe = MakePidsCgroup(); !probe.empty()) {
        rmdir(probe.c_str());
        state.limit = Limit::Cgroup;
        return;
    }
    if (geteuid() == 0) {
        state.gap = std::string("the number of an engine's processes is not limited: root is "
                                "exempt from the kernel's process limit, and no pids cgroup can "
                                "be made here (") +
                    kPidsCgroupV1 + ": " + System::ErrorText(errno) + ")";
        return;
    }
    state.prlimit = FindOnPath("prlimit");
    if (state.prlimit.empty()) {
        state.gap = "the number of an engine's processes is not limited: prlimit (package "
                    "util-linux) is not installed";
        return;
    }
    state.limit = Limit::Rlimit;
}

// Why bwrap could not start a program here, from what it said (`said`).
std::string RefusalOf(const std::string& said) {
    std::string words = "the sandbox cannot start programs here";
    std::ifstream clone("/proc/sys/kernel/unprivileged_userns_clone");
    int allowed = 1;
    if (clone >> allowed && allowed == 0 && geteuid() != 0) {
        words += ": the kernel refuses user namespaces to ordinary users (the setting "
                 "kernel.unprivileged_userns_clone is 0; allow them with sysctl -w "
                 "kernel.unprivileged_userns_clone=1)";
    } else {
        std::ifstream apparmor("/proc/sys/kernel/apparmor_restrict_unprivileged_userns");
        int restricted = 0;
        std::ifstream maxNs("/proc/sys/user/max_user_namespaces");
        int most = 1;
        if (maxNs >> most && most == 0) {
            words += ": the kernel refuses user namespaces (the setting user.max_user_namespaces "
                     "is 0; allow them with sysctl -w user.max_user_namespaces=10000)";
        } else if (apparmor >> restricted && restricted == 1 && geteuid() != 0) {
            words += ": AppArmor refuses user namespaces to ordinary users (the setting "
                     "kernel.apparmor_restrict_unprivileged_userns is 1)";
        }
    }
    std::string first = said.substr(0, said.find('\n'));
    if (!first.empty()) {
        words += "; bwrap said: " + first;
    }
    return words;
}

// Starts /bin/true in the sandbox once: the proof that the kernel lets bwrap do its work.
quintor::Result<void> Trial() {
    char dir[] = "/tmp/quintor-sandbox-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return quintor::Fail(std::string("cannot make a folder to try the sandbox in: ") +
                             System::ErrorText(errno));
    }
    const std::string log = std::string(dir) + "/bwrap.log";
    std::string said;
    bool ran = false;
    {
        ChildProcess::Streams streams;
        streams.errorLog = log;
        quintor::Result<ChildProcess> started = ChildProcess::Start("/bin/true", dir, streams);
        if (started && started->WaitFor(60000)) {
            ran = started->Status().kind == ChildProcess::ExitStatus::Kind::Exited &&
                  started->Status().code == 0;
        }
        if (!started) {
            said = started.Message();
        }
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    said = text.str().empty() ? said : text.str();
    unlink(log.c_str());
    rmdir(dir);
    return ran ? quintor::Success() : quintor::Fail(RefusalOf(said));
}

void Add(std::vector<std::string>& args, std::initializer_list<std::string_view> words) {
    for (const std::string_view word : words) {
        args.emplace_back(word);
    }
}

// The folder of `path`; "/" for one right in /.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The folders of Wine's commands (the PATH's `wine` and `wineserver`, which may be scripts of
// their own outside /usr), read-only.
void AddWineCommands(std::vector<std::string>& args) {
    for (const char* name : {"wine", "wineserver"}) {
        const std::string found = RealPath(FindOnPath(name));
        if (!found.empty() && !found.starts_with("/usr/")) {
            const std::string dir = FolderOf(FindOnPath(name));
            Add(args, {"--ro-bind", dir, dir});
        }
    }
}

// The last line of the text file at `path`, without its end of line.
std::string LastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

// Makes the template in `folder` (with the prefix's lock held) unless it is made and still there:
// wineboot, in the sandbox, in an empty folder that is the prefix.
quintor::Result<void> MakeWinePrefix(WinePrefix& wine, const std::string& folder) {
    namespace fs = std::filesystem;
    if (!wine.path.empty() && Exists((wine.path + "/" + kWineShared[0]).c_str())) {
        return quintor::Success();
    }
    const std::string dir = folder + "/" + kWineTemplate;
    const std::string log = folder + "/wineboot.log";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (mkdir(dir.c_str(), 0700) != 0) {
        return quintor::Fail("cannot make a folder for the sandbox's Wine prefix in " + folder +
                             ": " + System::ErrorText(errno));
    }
    {
        const std::lock_guard<std::mutex> lock(Shared().mutex);
        Shared().making = RealPath(dir);
    }
    bool made = false;
    {
        ChildProcess::Streams streams;
        streams.errorLog = log;
        streams.arguments = {"-c", kWineboot};
        quintor::Result<ChildProcess> started = ChildProcess::Start("/bin/sh", dir, streams);
        made = started && started->WaitFor(kWinebootWaitMs) &&
               started->Status().kind == ChildProcess::ExitStatus::Kind::Exited &&
               started->Status().code == 0 && Exists((dir + "/" + kWineShared[0]).c_str());
    }
    {
        const std::lock_guard<std::mutex> lock(Shared().mutex);
        Shared().making.clear();
    }
    const std::string said = LastLine(log);
    unlink(log.c_str());
    if (!made) {
        fs::remove_all(dir, ignored);
        return quintor::Fail("the sandbox cannot make a Wine prefix for Windows programs" +
                             (said.empty() ? std::string() : " (wineboot said: " + said + ")"));
    }
    wine.path = RealPath(dir);
    wine.folder = RealPath(folder);
    return quintor::Success();
}

// Removes the folder of a template made without Sandbox::Prepare.
void RemoveOwnWineFolder() {
    WinePrefix& wine = Wine();
    if (wine.ownFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(wine.folder, ignored);
    }
}

// The template, made now in a folder of its own when no Prepare made it before.
quintor::Result<std::string> WineTemplate() {
    WinePrefix& wine = Wine();
    const std::lock_guard<std::mutex> lock(wine.mutex);
    if (wine.path.empty()) {
        char dir[] = "/tmp/quintor-wine-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            return quintor::Fail(
                std::string("cannot make a folder for the sandbox's Wine prefix: ") +
                System::ErrorText(errno));
        }
        if (quintor::Result<void> made = MakeWinePrefix(wine, dir); !made) {
            rmdir(dir);
            return made.Failure();
        }
        wine.ownFolder = true;
        std::atexit(RemoveOwnWineFolder);
    } else if (quintor::Result<void> made = MakeWinePrefix(wine, wine.folder); !made) {
        return made.Failure();
    }
    return wine.path;
}

// Copies the template `from` into `to`, but for the shared parts, which become empty folders
// (`part` is the path below the template, empty at its top).
void CopyPrefix(const std::filesystem::path& from, const std::filesystem::path& to,
                const std::string& part, std::error_code& error) {
    namespace fs = std::filesystem;
    fs::create_directory(to, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        const std::string name = part + entry.path().filename().string();
        bool shared = false, holdsShared = false;
        for (const std::string_view s : kWineShared) {
            shared |= s == name;
            holdsShared |= s.starts_with(name + "/");
        }
        if (shared) {
            fs::create_directory(to / entry.path().filename(), error);
        } else if (holdsShared) {
            CopyPrefix(entry.path(), to / entry.path().filename(), name + "/", error);
        } else {
            fs::copy(entry.path(), to / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        }
        if (error) {
            return;
        }
    }
}

// A Windows program's room in the sandbox: Wine's commands, and a private copy of the template
// (in its folder, removed by `cleanups`) as its prefix, Windows' folders shared read-only.
quintor::Result<void> AddWinePrefix(std::vector<std::string>& args,
                                    std::vector<std::function<void()>>& cleanups) {
    quintor::Result<std::string> made = WineTemplate();
    if (!made) {
        return made.Failure();
    }
    const std::string& from = *made;
    static std::atomic<unsigned> count{0};
    const std::string copy = FolderOf(from) + "/" + kWineCopy + std::to_string(getpid()) + "." +
                             std::to_string(++count);
    std::error_code error;
    std::filesystem::remove_all(copy, error);
    CopyPrefix(from, copy, "", error);
    cleanups.push_back([copy] {
        std::error_code ignored;
        std::filesystem::remove_all(copy, ignored);
    });
    if (error || chmod(copy.c_str(), 0700) != 0) {
        return quintor::Fail("cannot copy the sandbox's Wine prefix: " + error.message());
    }
    AddWineCommands(args);
    Add(args, {"--bind", copy, copy});
    for (const char* part : kWineShared) {
        const std::string shared = from + "/" + part;
        if (Exists(shared.c_str())) {
            Add(args, {"--ro-bind", shared, copy + "/" + part});
        }
    }
    // Wine keeps what it makes for the user (menus, caches) in the home folder: the copy's.
    Add(args, {"--setenv", "WINEPREFIX", copy, "--setenv", "HOME", copy});
    return quintor::Success();
}

}  // namespace

namespace Sandbox {

quintor::Result<void> Enable() {
    State& state = Shared();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.bwrap = FindOnPath("bwrap");
        if (state.bwrap.empty()) {
            return quintor::Fail(
                "the sandbox needs bubblewrap, which is not installed (no bwrap on the PATH; "
                "install the package bubblewrap)");
        }
        ChooseLimit(state);
    }
    g_on = true;
    if (quintor::Result<void> tried = Trial(); !tried) {
        g_on = false;
        return tried;
    }
    return quintor::Success();
}

void Disable() {
    g_on = false;
}

bool On() {
    return g_on;
}

quintor::Result<void> Prepare(const std::string& program, const std::string& folder) {
    if (!On() || !WineLaunch::IsWindowsProgram(program, ".") ||
        !WineLaunch::MissingWine(program, ".").empty()) {
        return quintor::Success();
    }
    WinePrefix& wine = Wine();
    const std::lock_guard<std::mutex> lock(wine.mutex);
    // A run keeps its template where it was made, while that folder is there.
    return MakeWinePrefix(wine, !wine.path.empty() && Exists(wine.folder.c_str()) ? wine.folder
                                                                                  : folder);
}

std::string ProcessLimitGap() {
    State& state = Shared();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.gap;
}

}  // namespace Sandbox

namespace SandboxLaunch {

quintor::Result<PosixProcess::Command> Wrap(PosixProcess::Command command,
                                            const std::string& program, const std::string& workDir,
                                            const std::vector<std::string>& writable) {
    State& state = Shared();
    std::string bwrap, prlimit, making;
    Limit limit = Limit::None;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        bwrap = state.bwrap;
        prlimit = state.prlimit;
        limit = state.limit;
        making = state.making;
    }
    const std::string work = RealPath(workDir);
    const std::string executable =
        RealPath(!program.empty() && program.front() == '/' ? program : workDir + "/" + program);
    if (work.empty() || executable.empty()) {
        return quintor::Fail("the sandbox cannot find the program's folders");
    }
    // Its own folder; a program right in / gets itself alone, not the whole tree.
    const size_t slash = executable.rfind('/');
    const std::string own = slash == 0 ? executable : executable.substr(0, slash);
    std::vector<std::string> args{bwrap};
    Add(args, {"--unshare-all", "--cap-drop", "ALL", "--proc", "/proc", "--tmpfs", "/tmp",
               "--setenv", "TMPDIR", "/tmp"});
    for (const char* dir : kSystemDirs) {
        struct stat s {};
        if (lstat(dir, &s) != 0) {
            continue;
        }
        if (S_ISLNK(s.st_mode)) {
            Add(args, {"--symlink", ReadLink(dir), dir});
        } else {
            Add(args, {"--ro-bind", dir, dir});
        }
    }
    for (const char* file : kSystemFiles) {
        if (Exists(file)) {
            Add(args, {"--ro-bind", file, file});
        }
    }
    for (const char* device : kDevices) {
        Add(args, {"--dev-bind-try", device, device});
    }
    std::vector<std::function<void()>> cleanups;
    if (WineLaunch::IsWindowsProgram(program, workDir)) {
        if (quintor::Result<void> added = AddWinePrefix(args, cleanups); !added) {
            for (const std::function<void()>& cleanup : cleanups) {
                cleanup();
            }
            return added.Failure();
        }
    } else if (!making.empty() && work == making) {
        // The start that makes the Wine prefix works in it.
        AddWineCommands(args);
        Add(args, {"--setenv", "WINEPREFIX", work});
    }
    Add(args, {"--ro-bind", own, own});
    for (const std::string& dir : writable) {
        const std::string real = RealPath(dir);
        if (real.empty()) {
            for (const std::function<void()>& cleanup : cleanups) {
                cleanup();
            }
            return quintor::Fail("the sandbox cannot find the folder " + dir);
        }
        Add(args, {"--bind", real, real});
    }
    Add(args, {"--bind", work, work, "--chdir", work, "--"});
    if (limit == Limit::Rlimit) {
        const std::string most = std::to_string(Sandbox::kMaxProcesses);
        Add(args, {prlimit, "--nproc=" + most + ":" + most, "--"});
    }
    // The program by its full path: bwrap would search the PATH for a bare name.
    args.push_back(command.executable == program ? executable : command.executable);
    args.insert(args.end(), command.arguments.begin() + 1, command.arguments.end());
    command.arguments = std::move(args);
    command.executable = bwrap;
    command.sandboxed = true;
    if (limit == Limit::Cgroup) {
        const std::string cgroup = MakePidsCgroup();
        if (cgroup.empty()) {
            const int error = errno;
            for (const std::function<void()>& cleanup : cleanups) {
                cleanup();
            }
            return quintor::Fail("cannot make a pids cgroup for the program: " +
                                 System::ErrorText(error));
        }
        // The start joins the cgroup before bwrap runs, so nothing it starts is outside it.
        command.cgroups.push_back(cgroup);
    }
    if (!cleanups.empty()) {
        command.whenReaped = [cleanups] {
            for (const std::function<void()>& cleanup : cleanups) {
                cleanup();
            }
        };
    }
    return command;
}

}  // namespace SandboxLaunch

}  // namespace quintor::platform
