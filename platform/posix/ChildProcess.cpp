#include "platform/ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ChildGroups.h"
#include "platform/System.h"
#include "platform/Sandbox.h"
#include "platform/posix/Cgroups.h"
#include "platform/posix/PosixProcess.h"
#include "platform/posix/SandboxLaunch.h"
#include "platform/posix/UniqueFd.h"
#include "platform/posix/WineLaunch.h"

namespace quintor::platform {

// Starting a POSIX process; what follows the start is PosixProcess's.

namespace {

constexpr const char* kNullDevice = "/dev/null";
constexpr int kFirstUnusedFd = 3;

// Before the first start: descendants of our children that outlive their parents are handed to
// us, so we can reap them; and a program that exits while children still run kills them on
// the way out.
void PrepareOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        std::atexit(KillAllChildren);
    });
}

// Spawn settings: RAII around the two POSIX spawn objects.
class SpawnSettings {
  public:
    // `inFd` and `outFd`: the child's ends of its input and output pipes, and `errorFd` the
    // error log opened for it; -1 for the null device.
    SpawnSettings(const std::string& workDir, int inFd, int outFd, int errorFd) {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attr);
        m_ok = posix_spawn_file_actions_addchdir_np(&m_actions, workDir.c_str()) == 0 &&
               Connect(0, inFd, O_RDONLY) && Connect(1, outFd, O_WRONLY) &&
               Connect(2, errorFd, O_WRONLY) &&
               posix_spawn_file_actions_addclosefrom_np(&m_actions, kFirstUnusedFd) == 0;
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        // A process group of its own, not a session: setsid() would also put the child into a
        // scheduler autogroup of its own, which costs milliseconds per start on a busy machine.
        m_ok = m_ok &&
               posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                     POSIX_SPAWN_SETSIGDEF) == 0 &&
               posix_spawnattr_setpgroup(&m_attr, 0) == 0 &&
               posix_spawnattr_setsigmask(&m_attr, &none) == 0 &&
               posix_spawnattr_setsigdefault(&m_attr, &all) == 0;
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attr);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    bool Ok() const { return m_ok; }
    const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
    const posix_spawnattr_t* Attr() const { return &m_attr; }

  private:
    // Standard stream `target` becomes `fd` (a pipe end or the error log), or the null device
    // when fd is -1.
    bool Connect(int target, int fd, int nullFlags) {
        return fd >= 0 ? posix_spawn_file_actions_adddup2(&m_actions, fd, target) == 0
                       : posix_spawn_file_actions_addopen(&m_actions, target, kNullDevice,
                                                          nullFlags, 0) == 0;
    }

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attr;
    bool m_ok = false;
};

// A pipe, both ends close-on-exec from the start: a child started meanwhile by another thread
// inherits none.
struct Pipe {
    UniqueFd read;
    UniqueFd write;
    bool Open() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        read.Reset(fds[0]);
        write.Reset(fds[1]);
        return true;
    }
};

// Puts `command` into a memory cgroup of its own that holds it to `limit` (0: none); without a
// cgroup, a limit is watched. A sandboxed program gets a cgroup to measure its peak where one
// can be made (it costs nothing more: its start runs a shell to join the pids cgroup anyway).
// False, with the reason in `refusal`, when the limit cannot be kept.
bool HoldMemory(PosixProcess::Command& command, std::uint64_t limit, std::string& refusal) {
    if (limit == 0 && !command.sandboxed) {
        return true;
    }
    const Cgroups::Memory cgroup = Cgroups::MakeMemory(limit);
    if (!cgroup.dir.empty()) {
        command.cgroups.push_back(cgroup.dir);
        command.memory = cgroup;
        return true;
    }
    if (limit > 0 && command.leavesGroupByDesign) {
        // Wine starts every Windows process in a session of its own, out of the watch's sight.
        refusal =
            "a Windows program under Wine can be held to a memory limit only by a memory "
            "cgroup, and " +
            Cgroups::MemoryGap();
        return false;
    }
    command.watchLimit = limit;
    return true;
}

// The command that runs `program` with `arguments`: the program itself, or for a Windows program
// Wine (see WineLaunch.h); inside the sandbox when it is on (see SandboxLaunch.h), held to
// `memoryLimit` (see HoldMemory). ENOEXEC when a Windows program cannot run for want of Wine or
// of its 32-bit half; EPERM when the sandbox or the memory limit cannot take it, with the reason
// in `refusal`.
int ChooseCommand(const std::string& program, const std::string& workDir,
                  const ChildProcess::Streams& streams, PosixProcess::Command& command,
                  std::string& refusal) {
    if (!WineLaunch::IsWindowsProgram(program, workDir)) {
        command = PosixProcess::Command{};
        command.executable = program;
        command.arguments = {program};
    } else {
        quintor::Result<PosixProcess::Command> wine = WineLaunch::CommandFor(program, workDir);
        if (!wine) {
            return ENOEXEC;
        }
        command = std::move(wine).Value();
    }
    command.arguments.insert(command.arguments.end(), streams.arguments.begin(),
                             streams.arguments.end());
    if (Sandbox::On()) {
        quintor::Result<PosixProcess::Command> wrapped =
            SandboxLaunch::Wrap(std::move(command), program, workDir, streams.writableDirs);
        if (!wrapped) {
            refusal = wrapped.Message();
            return EPERM;
        }
        command = std::move(wrapped).Value();
    }
    if (!HoldMemory(command, streams.memoryLimit, refusal)) {
        return EPERM;
    }
    Cgroups::JoinFirst(command.executable, command.arguments, command.cgroups);
    return 0;
}

// The calling thread pinned to some CPUs for as long as it lives, then back on its own: a process
// it starts meanwhile inherits the mask (posix_spawn has no attribute for it), and so does
// everything that process starts.
class ThreadPin {
  public:
    // `cpus` empty: nothing changes.
    explicit ThreadPin(const std::vector<int>& cpus) {
        if (cpus.empty()) {
            return;
        }
        cpu_set_t set;
        CPU_ZERO(&set);
        std::string shown;
        for (const int cpu : cpus) {
            if (cpu >= 0 && cpu < CPU_SETSIZE) {
                CPU_SET(cpu, &set);
            }
            shown += (shown.empty() ? "" : ", ") + std::to_string(cpu);
        }
        CPU_ZERO(&m_own);
        // Thread id 0: the calling thread alone, not the whole process.
        if (sched_getaffinity(0, sizeof m_own, &m_own) != 0) {
            const int error = errno;
            m_error = "cannot be pinned to CPU " + shown +
                      ": the starter's own CPUs cannot be read: " + System::ErrorText(error);
            return;
        }
        if (sched_setaffinity(0, sizeof set, &set) != 0) {
            const int error = errno;
            m_error = "cannot be pinned to CPU " + shown + ": " + System::ErrorText(error);
            return;
        }
        m_pinned = true;
    }
    ~ThreadPin() {
        if (m_pinned) {
            sched_setaffinity(0, sizeof m_own, &m_own);
        }
    }
    ThreadPin(const ThreadPin&) = delete;
    ThreadPin& operator=(const ThreadPin&) = delete;

    // Why the pin failed, in words; empty when it did not.
    const std::string& Error() const { return m_error; }

  private:
    cpu_set_t m_own;
    bool m_pinned = false;
    std::string m_error;
};

// A NULL-terminated list of pointers into `strings`, for the exec family.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Our environment with the entry `mark` added.
std::vector<char*> MarkedEnvironment(std::string& mark) {
    std::vector<char*> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        entries.push_back(*e);
    }
    entries.push_back(mark.data());
    entries.push_back(nullptr);
    return entries;
}

}  // namespace

std::string ChildProcess::MemoryLimitGap() {
    const std::string& gap = Cgroups::MemoryGap();
    return gap.empty() ? gap
                       : "memory limits are kept by watching the resident size of each engine's "
                         "process group every " +
                             std::to_string(PosixProcess::kWatchMs) + " ms: " + gap;
}

std::vector<ChildProcess::LeftProcess> ChildProcess::EndLeftoversOf(long programId) {
    return PosixProcess::EndLeftoversOf(programId);
}

ChildProcess ChildProcess::Launch(const std::string& program, const std::string& workDir,
                                  const Streams& streams) {
    PrepareOnce();
    ChildProcess child;
    Pipe input, output;
    if (streams.pipes && (!input.Open() || !output.Open())) {
        child.m_error = errno;
        return child;
    }
    // The error log is opened here, not in the child: a relative path counts from our current
    // directory, not from the work directory.
    UniqueFd errorLog;
    if (!streams.errorLog.empty()) {
        errorLog.Reset(open(streams.errorLog.c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
        if (!errorLog.Valid()) {
            child.m_error = errno;
            child.m_logFailed = true;
            return child;
        }
    }
    const SpawnSettings settings(workDir, input.read.Get(), output.write.Get(), errorLog.Get());
    if (!settings.Ok()) {
        child.m_error = ENOMEM;
        return child;
    }
    PosixProcess::Command command;
    if ((child.m_error = ChooseCommand(program, workDir, streams, command, child.m_refusal)) != 0) {
        return child;
    }
    std::vector<char*> argv = Pointers(command.arguments);
    // The environment carries the start's mark, which every descendant inherits.
    std::string mark = PosixProcess::NewMark();
    std::vector<char*> envp = MarkedEnvironment(mark);
    const ThreadPin pin(streams.cpus);
    if (!pin.Error().empty()) {
        child.m_refusal = pin.Error();
        return child;
    }
    if (!ChildGroups::BeginStart()) {
        child.m_error = ECANCELED;  // the program is stopping
        return child;
    }
    pid_t pid = 0;
    // glibc reports a failed exec (ENOENT, EACCES, ENOEXEC ...) as the result of posix_spawn.
    child.m_error = posix_spawn(&pid, command.executable.c_str(), settings.Actions(),
                                settings.Attr(), argv.data(), envp.data());
    if (child.m_error == 0 && !ChildGroups::Add(pid) && ChildGroups::Stopping()) {
        // The program is stopping and has killed every listed child already: this one too.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
    }
    ChildGroups::EndStart();
    if (child.m_error != 0) {
        return child;
    }
    UniqueFd pidFd(PosixProcess::OpenPidFd(pid));  // close-on-exec by definition
    const int pidFdError = pidFd.Valid() ? 0 : errno;
    if (streams.pipes) {
        // Our ends never block: every wait on them is a poll with a deadline.
        fcntl(input.write.Get(), F_SETFL, O_NONBLOCK);
        fcntl(output.read.Get(), F_SETFL, O_NONBLOCK);
    }
    child.m_process = std::make_unique<PosixProcess>(pid, std::move(pidFd), std::move(input.write),
                                                     std::move(output.read), std::move(mark),
                                                     command);
    if (pidFdError != 0) {
        // Without a descriptor to wait on the process cannot be waited for with a time limit:
        // it is killed and reaped at once.
        child.m_error = pidFdError;
        child.Finish();
    }
    return child;
}

std::string ChildProcess::StartFailure(const std::string& program, const std::string& workDir,
                                       int code) {
    const std::string path =
        !program.empty() && program.front() == '/' ? program : workDir + "/" + program;
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    // exec reports a directory as EACCES; the user needs to hear what it is.
    if (exists && S_ISDIR(status.st_mode)) {
        return "is a directory";
    }
    switch (code) {
        case ENOENT:
            return exists ? "the interpreter or loader it names is missing" : "no such file";
        case EACCES:
            return "no run permission";
        case ENOEXEC: {
            const std::string missing = WineLaunch::IsWindowsProgram(program, workDir)
                                            ? WineLaunch::MissingWine(program, workDir)
                                            : std::string();
            return missing.empty() ? "not an executable format" : missing;
        }
        case ECANCELED:
            return "the program is stopping";
        default:
            return System::ErrorText(code);
    }
}

}  // namespace quintor::platform
