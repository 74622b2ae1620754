#include "platform/ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)),
      m_waitFd(std::exchange(other.m_waitFd, -1)),
      m_ended(std::exchange(other.m_ended, false)),
      m_error(other.m_error) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Finish();
        m_id = std::exchange(other.m_id, 0);
        m_waitFd = std::exchange(other.m_waitFd, -1);
        m_ended = std::exchange(other.m_ended, false);
        m_error = other.m_error;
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
    pid_t pid = 0;
    // glibc reports a failed exec (ENOENT, EACCES, ENOEXEC ...) as the result of posix_spawn.
    child.m_error =
        posix_spawn(&pid, program.c_str(), settings.Actions(), settings.Attr(), argv, environ);
    if (child.m_error != 0) {
        return child;
    }
    child.m_id = pid;
    ChildGroups::Add(pid);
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
}
