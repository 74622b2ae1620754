#include "platform/posix/PosixProcess.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <utility>

#include "platform/ChildGroups.h"
#include "platform/System.h"
#include "platform/posix/ProcessTable.h"

namespace quintor::platform {

namespace {

constexpr std::size_t kReadChunk = 4096;

// waitid's id type for a pidfd (Linux 5.4); glibc 2.36 does not name it.
constexpr idtype_t kIdTypePidFd = static_cast<idtype_t>(3);

// How the ended process behind `pidFd` ended, leaving it unreaped: the destructor reaps it
// later, and until then its id (which names its process group too) cannot be reused.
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

void Reap(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::string PosixProcess::NewMark() {
    static std::atomic<long> count{0};
    return std::string(kMarkName) + "=" + std::to_string(getpid()) + "." + std::to_string(++count);
}

PosixProcess::PosixProcess(pid_t pid, UniqueFd pidFd, UniqueFd input, UniqueFd output,
                           std::string mark, std::function<bool(const std::string&)> spared)
    : m_id(pid),
      m_pidFd(std::move(pidFd)),
      m_input(std::move(input)),
      m_output(std::move(output)),
      m_mark(std::move(mark)),
      m_spared(std::move(spared)) {}

PosixProcess::~PosixProcess() {
    // Until the process is reaped its id cannot be reused, so both kills reach only ours: the
    // group, and the process itself in case it has moved to another group.
    kill(-m_id, SIGKILL);
    kill(m_id, SIGKILL);
    ChildGroups::Remove(m_id);
    // Reaps every member of the group handed back to us, and the process if it is still in the
    // group; ECHILD ends it when none is left.
    while (waitpid(-m_id, nullptr, 0) > 0 || errno == EINTR) {
    }
    // Reaps the process if it left its group; its descriptor cannot name anything else.
    siginfo_t info{};
    while (waitid(kIdTypePidFd, static_cast<id_t>(m_pidFd.Get()), &info, WEXITED) != 0 &&
           errno == EINTR) {
    }
    EndMarkedOrphans();
}

void PosixProcess::EndMarkedOrphans() const {
    // A child of ours cannot be reaped by anyone else (every other owner reaps only its own
    // group, its own process and its own mark), so its id stays ours from the look at its
    // environment to the kill. A marked process whose parent still runs is reached in a later
    // round: every ancestor up to the first child of ours carries the mark too.
    for (;;) {
        std::vector<pid_t> ended;
        for (const pid_t pid : ProcessTable::Children()) {
            // Only what the kill reached is waited for (one that may not be killed is left).
            if (ProcessTable::HasEnvironmentEntry(pid, m_mark) &&
                !(m_spared && m_spared(ProcessTable::CommandLine(pid))) &&
                kill(pid, SIGKILL) == 0) {
                ended.push_back(pid);
            }
        }
        if (ended.empty()) {
            return;
        }
        for (const pid_t pid : ended) {
            Reap(pid);
        }
    }
}

void PosixProcess::MarkEnded() {
    m_ended = true;
    m_status = PeekExitStatus(m_pidFd.Get());
}

bool PosixProcess::WaitFor(int timeoutMs) {
    if (m_ended) {
        return true;
    }
    const long long deadline = System::MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        pollfd pfd{m_pidFd.Get(), POLLIN, 0};
        const long long left = deadline - System::MonotonicMs();
        const int r = poll(&pfd, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r > 0) {
            MarkEnded();
            return true;
        }
        if (r == 0 || errno != EINTR) {
            return false;
        }
    }
}

int PosixProcess::LiveGroupMembers() const {
    return m_ended ? ProcessTable::LiveMembersOf(m_id, m_id) : 0;
}

bool PosixProcess::Write(std::string_view bytes, int timeoutMs) {
    if (!m_input.Valid()) {
        return false;
    }
    const long long deadline = System::MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    while (!bytes.empty()) {
        const ssize_t n = WriteQuietly(m_input.Get(), bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;  // EPIPE: nobody reads any more
        }
        pollfd pfd{m_input.Get(), POLLOUT, 0};
        const long long left = deadline - System::MonotonicMs();
        if (left <= 0 || (poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR)) {
            return false;
        }
    }
    return true;
}

ChildProcess::ReadResult PosixProcess::Read(std::string& out, int timeoutMs) {
    using ReadResult = ChildProcess::ReadResult;
    if (!m_output.Valid()) {
        return ReadResult::Closed;
    }
    const long long deadline = System::MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        char buffer[kReadChunk];
        const ssize_t n = read(m_output.Get(), buffer, sizeof buffer);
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
        pollfd pfds[2] = {{m_output.Get(), POLLIN, 0}, {m_pidFd.Get(), POLLIN, 0}};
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
            MarkEnded();
        }
    }
}

}  // namespace quintor::platform
