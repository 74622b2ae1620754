#include "platform/posix/SandboxLaunch.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>

#include "platform/ChildProcess.h"
#include "platform/Sandbox.h"
#include "platform/System.h"
#include "platform/posix/Cgroups.h"
#include "platform/posix/ProgramPath.h"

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

// How the number of processes is limited, chosen at Enable.
enum class Limit { None, Cgroup, Rlimit };

struct State {
    std::mutex mutex;
    std::string bwrap;    // the bwrap program
    std::string prlimit;  // the prlimit program (util-linux), for Limit::Rlimit
    Limit limit = Limit::None;
    std::string gap;  // why the processes are not limited, with Limit::None
};

State& Shared() {
    static State state;
    return state;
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
    if (command.leavesGroupByDesign) {
        return quintor::Fail("a Windows program cannot run in the sandbox yet");
    }
    State& state = Shared();
    std::string bwrap, prlimit;
    Limit limit = Limit::None;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        bwrap = state.bwrap;
        prlimit = state.prlimit;
        limit = state.limit;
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
    Add(args, {"--ro-bind", own, own});
    for (const std::string& dir : writable) {
        const std::string real = RealPath(dir);
        if (real.empty()) {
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
            return quintor::Fail("cannot make a pids cgroup for the program: " +
                                 System::ErrorText(errno));
        }
        // The start joins the cgroup before bwrap runs, so nothing it starts is outside it.
        command.cgroups.push_back(cgroup);
    }
    return command;
}

}  // namespace SandboxLaunch

}  // namespace quintor::platform
