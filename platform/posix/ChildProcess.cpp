#include "platform/ChildProcess.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ChildGroups.h"
#include "platform/System.h"

namespace {

constexpr const char* kNullDevice = "/dev/null";
constexpr int kFirstUnusedFd = 3;
constexpr std::size_t kReadChunk = 4096;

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

constexpr std::string_view kWindowsSuffix = ".exe";
constexpr std::string_view kWindowsMagic = "MZ";  // the first bytes of every Windows executable
constexpr const char* kWineMarkName = "QUINTOR_WINE_ENGINE";
constexpr const char* kWineSystemDir = "C:\\windows\\";  // as Wine names its system programs
constexpr std::string_view kConsoleHost = "conhost.exe";

// True if `program` names a Windows executable: ".exe" in any case, and the executable's mark.
bool IsWindowsProgram(const std::string& program, const std::string& workDir) {
    if (program.size() <= kWindowsSuffix.size() ||
        strcasecmp(program.c_str() + program.size() - kWindowsSuffix.size(),
                   kWindowsSuffix.data()) != 0) {
        return false;
    }
    const std::string path = program[0] == '/' ? program : workDir + '/' + program;
    char magic[2] = {};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    const bool read2 = fd >= 0 && read(fd, magic, sizeof magic) == sizeof magic;
    if (fd >= 0) {
        close(fd);
    }
    return read2 && std::string_view(magic, sizeof magic) == kWindowsMagic;
}

// The path of the `wine` program on $PATH; empty when Wine is not installed.
std::string FindWine() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        const std::string candidate = std::string(dir.empty() ? "." : dir) + "/wine";
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// waitid's id type for a pidfd (Linux 5.4); glibc 2.36 does not name it.
constexpr idtype_t kIdTypePidFd = static_cast<idtype_t>(3);

// glibc 2.36 declares pidfd_open without C linkage for C++, so the call goes through syscall().
int OpenPidFd(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// How the ended process behind `pidFd` ended, leaving it unreaped: Finish reaps it later, and
// until then its id (which names its process group too) cannot be reused.
ChildProcess::ExitStatus PeekExitStatus(int pidFd) {
    siginfo_t info{};
    ChildProcess::ExitStatus status;
    if (waitid(kIdTypePidFd, static_cast<id_t>(pidFd), &info, WEXITED | WNOWAIT | WNOHANG) != 0 ||
        info.si_pid == 0) {
        return status;
    }
    if (info.si_code == CLD_EXITED) {
        status.kind = ChildProcess::ExitStatus::Kind::Exited;
    } else if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
        status.kind = ChildProcess::ExitStatus::Kind::Signaled;
    } else {
        return status;
    }
    status.code = info.si_status;
    return status;
}

// True if the process `pid` is alive (not a zombie) and in process group `group`, from the
// process table: "/proc/<pid>/stat" holds "pid (name) state ppid pgrp ...", where the name may
// hold blanks and parentheses, so the fields are counted from its last ')'.
bool IsLiveMemberOf(const char* pid, long group) {
    const std::string path = std::string("/proc/") + pid + "/stat";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "re"),
                                                         std::fclose);
    char buffer[512];
    if (!file || std::fgets(buffer, sizeof buffer, file.get()) == nullptr) {
        return false;  // ended meanwhile
    }
    const char* close = std::strrchr(buffer, ')');
    char state = 0;
    long parent = 0, pgrp = 0;
    if (close == nullptr || std::sscanf(close + 1, " %c %ld %ld", &state, &parent, &pgrp) != 3) {
        return false;
    }
    return pgrp == group && state != 'Z' && state != 'X';
}

// A pipe whose ends are closed when this goes out of scope, unless taken.
struct Pipe {
    int read = -1;
    int write = -1;
    bool Open() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        read = fds[0];
        write = fds[1];
        return true;
    }
    static int Take(int& fd) { return std::exchange(fd, -1); }
    ~Pipe() {
        for (const int fd : {read, write}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
};

// A descriptor that is closed when this goes out of scope.
struct OwnedFd {
    int fd = -1;
    OwnedFd() = default;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// write() that never raises SIGPIPE in this process: the signal is blocked in this thread for the
// call, and one that the call itself raised is taken back before it is unblocked.
ssize_t WriteQuietly(int fd, const char* data, std::size_t size) {
    sigset_t pipeSignal, old, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    const ssize_t n = write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE && !wasPending) {
        const timespec none{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return n;
}

// The whole content of a small file of the process table ("" when it cannot be read).
std::string ProcFile(const char* pid, const char* name) {
    const std::string path = std::string("/proc/") + pid + "/" + name;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "re"),
                                                         std::fclose);
    std::string content;
    char buffer[4096];
    for (size_t n; file && (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        content.append(buffer, n);
    }
    return content;
}

// A mark for the environment of a Windows engine run through Wine, unique in this program.
std::string NewWineMark() {
    static std::atomic<long> count{0};
    return std::string(kWineMarkName) + "=" + std::to_string(getpid()) + "." +
           std::to_string(++count);
}

// Wine starts every Windows process in a session of its own, out of the engine's group and
// away from its parent, but with the environment of the process that started it. So the
// processes a Windows engine started carry its mark `mark` ("NAME=value"): kills them all and
// returns their ids. Wine's own server and system processes (its services, the console host)
// are left alone, even when the engine's start was what started them: other Windows programs
// use them too. The engine's console host goes with it (and so is reaped, not left a zombie).
std::vector<pid_t> KillMarkedProcesses(const std::string& mark) {
    std::vector<pid_t> killed;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    const std::string needle = std::string(1, '\0') + mark + '\0';
    while (const dirent* entry = proc ? readdir(proc.get()) : nullptr) {
        const char* pid = entry->d_name;
        if (pid[0] < '1' || pid[0] > '9') {
            continue;
        }
        if (('\0' + ProcFile(pid, "environ")).find(needle) == std::string::npos) {
            continue;
        }
        const std::string command = ProcFile(pid, "cmdline");
        const bool system =
            command.find("wineserver") != std::string::npos ||
            (strncasecmp(command.c_str(), kWineSystemDir, strlen(kWineSystemDir)) == 0 &&
             command.find(kConsoleHost) == std::string::npos);
        if (!system) {
            kill(static_cast<pid_t>(std::atol(pid)), SIGKILL);
            killed.push_back(static_cast<pid_t>(std::atol(pid)));
        }
    }
    return killed;
}

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)),
      m_waitFd(std::exchange(other.m_waitFd, -1)),
      m_inFd(std::exchange(other.m_inFd, -1)),
      m_outFd(std::exchange(other.m_outFd, -1)),
      m_ended(std::exchange(other.m_ended, false)),
      m_error(other.m_error),

      m_status(std::exchange(other.m_status, {})),
      m_wineMark(std::exchange(other.m_wineMark, {})) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Finish();
        m_id = std::exchange(other.m_id, 0);
        m_waitFd = std::exchange(other.m_waitFd, -1);
        m_inFd = std::exchange(other.m_inFd, -1);
        m_outFd = std::exchange(other.m_outFd, -1);
        m_ended = std::exchange(other.m_ended, false);
        m_error = other.m_error;
        m_wineMark = std::exchange(other.m_wineMark, {});
        m_status = std::exchange(other.m_status, {});
    }
    return *this;
}

ChildProcess ChildProcess::Start(const std::string& program, const std::string& workDir,
                                 const Streams& streams) {
    PrepareOnce();
    ChildProcess child;
    // Close-on-exec from the start: a child started meanwhile by another thread inherits none.
    Pipe input, output;
    if (streams.pipes && (!input.Open() || !output.Open())) {
        child.m_error = errno;
        return child;
    }
    // The error log is opened here, not in the child: a relative path counts from our current
    // directory, not from the work directory.
    OwnedFd errorLog;
    if (!streams.errorLog.empty() &&
        (errorLog.fd = open(streams.errorLog.c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600)) < 0) {
        child.m_error = errno;
        return child;
    }
    const SpawnSettings settings(workDir, input.read, output.write, errorLog.fd);
    if (!settings.Ok()) {
        child.m_error = ENOMEM;
        return child;
    }
    // A Windows engine runs through Wine, which sees the exchange directory as its current
    // directory (drive Z:) and runs the engine as a process of the same group. Without Wine
    // it cannot start.
    std::string wine;
    if (IsWindowsProgram(program, workDir) && (wine = FindWine()).empty()) {
        child.m_error = ENOEXEC;
        return child;
    }
    const std::string& executable = wine.empty() ? program : wine;
    char* const nativeArgv[] = {const_cast<char*>(program.c_str()), nullptr};
    char* const wineArgv[] = {const_cast<char*>(wine.c_str()), const_cast<char*>(program.c_str()),
                              nullptr};
    char* const* argv = wine.empty() ? nativeArgv : wineArgv;
    // A Windows engine's environment carries its mark, which Wine hands on to every process it
    // starts.
    const std::string wineMark = wine.empty() ? std::string() : NewWineMark();
    std::vector<char*> marked;
    for (char** e = environ; !wine.empty() && *e != nullptr; ++e) {
        marked.push_back(*e);
    }
    marked.push_back(const_cast<char*>(wineMark.c_str()));
    marked.push_back(nullptr);
    char* const* envp = wine.empty() ? environ : marked.data();
    if (!ChildGroups::BeginStart()) {
        child.m_error = ECANCELED;  // the program is stopping
        return child;
    }
    pid_t pid = 0;
    // glibc reports a failed exec (ENOENT, EACCES, ENOEXEC ...) as the result of posix_spawn.
    child.m_error =
        posix_spawn(&pid, executable.c_str(), settings.Actions(), settings.Attr(), argv, envp);
    if (child.m_error == 0) {
        child.m_id = pid;
        child.m_wineMark = wineMark;
        if (!ChildGroups::Add(pid) && ChildGroups::Stopping()) {
            // The program is stopping and has killed every listed child already: this one too.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
        }
    }
    ChildGroups::EndStart();
    if (child.m_error != 0) {
        return child;
    }
    if (streams.pipes) {
        // Our ends never block: every wait on them is a poll with a deadline.
        child.m_inFd = Pipe::Take(input.write);
        child.m_outFd = Pipe::Take(output.read);
        fcntl(child.m_inFd, F_SETFL, O_NONBLOCK);
        fcntl(child.m_outFd, F_SETFL, O_NONBLOCK);
    }
    child.m_waitFd = OpenPidFd(pid);  // close-on-exec by definition
    if (child.m_waitFd < 0) {
        // Without a descriptor to wait on the process cannot be waited for with a time limit.
        child.m_error = errno;
        child.Finish();
    }
    return child;
}

bool ChildProcess::WaitFor(int timeoutMs) {
    if (!Started() || m_ended) {
        return true;
    }
    const long long deadline = System::MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        pollfd pfd{m_waitFd, POLLIN, 0};
        const long long left = deadline - System::MonotonicMs();
        const int r = poll(&pfd, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r > 0) {
            m_ended = true;
            m_status = PeekExitStatus(m_waitFd);
            return true;
        }
        if (r == 0 || errno != EINTR) {
            return false;
        }
    }
}

void ChildProcess::Finish() {
    if (!Started()) {
        return;
    }
    // What a Windows engine started is out of its group: found by its mark, and reaped below
    // (it comes back to us as the subreaper).
    const std::vector<pid_t> descendants =
        m_wineMark.empty() ? std::vector<pid_t>() : KillMarkedProcesses(m_wineMark);
    // Until the process is reaped its id cannot be reused, so both kills reach only ours: the
    // group, and the process itself in case it has moved to another group.
    kill(static_cast<pid_t>(-m_id), SIGKILL);
    kill(static_cast<pid_t>(m_id), SIGKILL);
    ChildGroups::Remove(m_id);
    // Reaps every member of the group handed back to us, and the process if it is still in the
    // group; ECHILD ends it when none is left.
    while (waitpid(static_cast<pid_t>(-m_id), nullptr, 0) > 0 || errno == EINTR) {
    }
    // Reaps the process if it left its group; its descriptor cannot name anything else.
    siginfo_t info{};
    while (waitid(kIdTypePidFd, static_cast<id_t>(m_waitFd), &info, WEXITED) != 0 &&
           errno == EINTR) {
    }
    for (const pid_t pid : descendants) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(m_waitFd);
    CloseFd(m_inFd);
    CloseFd(m_outFd);
    m_id = 0;
    m_waitFd = -1;
    m_wineMark.clear();
    m_ended = false;
    m_status = {};
}

int ChildProcess::LiveGroupMembers() const {
    if (!Started() || !m_ended) {
        return 0;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc) {
        return 0;
    }
    const std::string self = std::to_string(m_id);
    int count = 0;
    while (const dirent* entry = readdir(proc.get())) {
        const char* name = entry->d_name;
        if (name[0] >= '1' && name[0] <= '9' && self != name && IsLiveMemberOf(name, m_id)) {
            ++count;
        }
    }
    return count;
}

bool ChildProcess::Write(std::string_view bytes, int timeoutMs) {
    if (m_inFd < 0) {
        return false;
    }
    const long long deadline = System::MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    while (!bytes.empty()) {
        const ssize_t n = WriteQuietly(m_inFd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;  // EPIPE: nobody reads any more
        }
        pollfd pfd{m_inFd, POLLOUT, 0};
        const long long left = deadline - System::MonotonicMs();
        if (left <= 0 || (poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR)) {
            return false;
        }
    }
    return true;
}

ChildProcess::ReadResult ChildProcess::Read(std::string& out, int timeoutMs) {
    if (m_outFd < 0) {
        return ReadResult::Closed;
    }
    const long long deadline = System::MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        char buffer[kReadChunk];
        const ssize_t n = read(m_outFd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            return ReadResult::Data;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return ReadResult::Closed;
        }
        if (m_ended) {
            // Ended, and its output holds nothing more; a descendant keeping the pipe open does
            // not keep the program alive.
            return ReadResult::Closed;
        }
        pollfd pfds[2] = {{m_outFd, POLLIN, 0}, {m_waitFd, POLLIN, 0}};
        const long long left = deadline - System::MonotonicMs();
        if (left <= 0) {
            return ReadResult::TimedOut;
        }
        const int r = poll(pfds, 2, static_cast<int>(left));
        if (r < 0 && errno != EINTR) {
            return ReadResult::Closed;
        }
        if (r > 0 && pfds[1].revents != 0) {
            // Ended: take its status, then read once more what it wrote before it ended.
            m_ended = true;
            m_status = PeekExitStatus(m_waitFd);
        }
    }
}

void ChildProcess::CloseInput() {
    CloseFd(m_inFd);
}
