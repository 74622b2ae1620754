#include "platform/ChildProcess.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/ChildGroups.h"
#include "platform/System.h"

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
    explicit SpawnSettings(const std::string& workDir) {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attr);
        m_ok = posix_spawn_file_actions_addchdir_np(&m_actions, workDir.c_str()) == 0 &&
               posix_spawn_file_actions_addopen(&m_actions, 0, kNullDevice, O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&m_actions, 1, kNullDevice, O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&m_actions, 2, kNullDevice, O_WRONLY, 0) == 0 &&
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
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attr;
    bool m_ok = false;
};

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

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)),
      m_waitFd(std::exchange(other.m_waitFd, -1)),
      m_ended(std::exchange(other.m_ended, false)),
      m_error(other.m_error),
      m_status(std::exchange(other.m_status, {})) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Finish();
        m_id = std::exchange(other.m_id, 0);
        m_waitFd = std::exchange(other.m_waitFd, -1);
        m_ended = std::exchange(other.m_ended, false);
        m_error = other.m_error;
        m_status = std::exchange(other.m_status, {});
    }
    return *this;
}

ChildProcess ChildProcess::Start(const std::string& program, const std::string& workDir) {
    PrepareOnce();
    ChildProcess child;
    const SpawnSettings settings(workDir);
    if (!settings.Ok()) {
        child.m_error = ENOMEM;
        return child;
    }
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (!ChildGroups::BeginStart()) {
        child.m_error = ECANCELED;  // the program is stopping
        return child;
    }
    pid_t pid = 0;
    // glibc reports a failed exec (ENOENT, EACCES, ENOEXEC ...) as the result of posix_spawn.
    child.m_error =
        posix_spawn(&pid, program.c_str(), settings.Actions(), settings.Attr(), argv, environ);
    if (child.m_error == 0) {
        child.m_id = pid;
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
    close(m_waitFd);
    m_id = 0;
    m_waitFd = -1;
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
