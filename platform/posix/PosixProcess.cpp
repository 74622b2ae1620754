#include "platform/posix/PosixProcess.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/ChildGroups.h"
#include "platform/System.h"
#include "platform/posix/ProcessTable.h"
#include "platform/posix/WineLaunch.h"

namespace quintor::platform {

namespace {

// How long LiveGroupMembers waits for a member that ends late by design (Command::sandboxed):
// bwrap's first process in the namespace ends once everything in it has, which for a Windows
// program (Wine's server and services) takes a second and a half.
constexpr int kGroupEndMs = 3000;
// bwrap's exit status for a program killed by signal N: this + N.
constexpr int kSignalExitBase = 128;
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

// The start time of process `pid` in the process table; 0 when it is not running.
unsigned long long StartOf(pid_t pid) {
    const std::optional<ProcessTable::Entry> entry = ProcessTable::EntryOf(pid);
    return entry && entry->state != 'Z' && entry->state != 'X' ? entry->start : 0;
}

// The value of a mark that names program `id` started at `start`.
std::string MarkValuePrefix(long id, unsigned long long start) {
    return std::to_string(id) + "." + std::to_string(start) + ".";
}

// Kills process `pid`, which need not be ours, if `still` holds for it once it is pinned: the
// check runs after a pidfd holds the process, and the kill goes through that pidfd only if the
// process has not ended since, so an id reused meanwhile is never reached. False when nothing was
// killed.
template <typename Check>
bool KillIfStill(pid_t pid, const Check& still) {
    const UniqueFd pinned(PosixProcess::OpenPidFd(pid));
    if (!pinned.Valid() || !still()) {
        return false;
    }
    pollfd pfd{pinned.Get(), POLLIN, 0};
    if (poll(&pfd, 1, 0) != 0) {
        return false;  // it ended after the check: the check may have read its successor
    }
    return syscall(SYS_pidfd_send_signal, pinned.Get(), SIGKILL, nullptr, 0) == 0;
}

constexpr std::uint64_t kKilobyte = 1024;

// The high-water mark of process `pid`'s resident size (VmHWM), in bytes; 0 when not known.
std::uint64_t HighWater(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 6, "VmHWM:") == 0) {
            return std::strtoull(line.c_str() + 6, nullptr, 10) * kKilobyte;
        }
    }
    return 0;
}

// The resident size of process `pid` now, in bytes; 0 when it has ended.
std::uint64_t Resident(pid_t pid) {
    static const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t size = 0, resident = 0;
    return statm >> size >> resident ? resident * page : 0;
}

// Every descendant of process `root`, its children before their own children.
std::vector<pid_t> DescendantsOf(pid_t root) {
    std::vector<pid_t> found = ProcessTable::ChildrenOf(root);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::vector<pid_t> more = ProcessTable::ChildrenOf(found[i]);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

}  // namespace

int PosixProcess::OpenPidFd(pid_t pid) {
    // glibc 2.36 declares pidfd_open without C linkage for C++, so the call goes through
    // syscall().
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

std::string PosixProcess::NewMark() {
    static std::atomic<long> count{0};
    static const unsigned long long start = StartOf(getpid());
    return std::string(kMarkName) + "=" + MarkValuePrefix(getpid(), start) +
           std::to_string(++count);
}

std::vector<ChildProcess::LeftProcess> PosixProcess::EndLeftoversOf(long programId) {
    std::vector<ChildProcess::LeftProcess> ended;
    const std::string prefix = std::to_string(programId) + ".";
    std::set<pid_t> killed;  // one may not have ended by the next round
    // A process that forked while a round read the table is found in the next one.
    for (bool more = true; more;) {
        more = false;
        for (const pid_t pid : ProcessTable::All()) {
            std::string command;
            if (pid == getpid() || killed.contains(pid) || !KillIfStill(pid, [&] {
                const std::optional<std::string> mark =
                    ProcessTable::EnvironmentValue(pid, kMarkName);
                if (!mark || !mark->starts_with(prefix) || !ProcessTable::IsOursToJudge(pid)) {
                    return false;
                }
                // The program still runs when a process of that id started at the mark's time; an
                // older mark without the time cannot be judged.
                const std::string_view rest = std::string_view(*mark).substr(prefix.size());
                unsigned long long start = 0;
                const auto [end, error] =
                    std::from_chars(rest.data(), rest.data() + rest.size(), start);
                if (error != std::errc() || end == rest.data() + rest.size() || *end != '.' ||
                    start == StartOf(static_cast<pid_t>(programId))) {
                    return false;
                }
                command = ProcessTable::CommandLine(pid);
                return !WineLaunch::IsSharedProcess(command);
            })) {
                continue;
            }
            std::replace(command.begin(), command.end(), '\0', ' ');
            while (!command.empty() && command.back() == ' ') {
                command.pop_back();
            }
            killed.insert(pid);
            ended.push_back({pid, command});
            more = true;
        }
    }
    return ended;
}

PosixProcess::PosixProcess(pid_t pid, UniqueFd pidFd, UniqueFd input, UniqueFd output,
                           std::string mark, const Command& command)
    : m_id(pid),
      m_pidFd(std::move(pidFd)),
      m_input(std::move(input)),
      m_output(std::move(output)),
      m_mark(std::move(mark)),
      m_spared(command.spared),
      m_orphansOnly(command.leavesGroupByDesign),
      m_whenReaped(command.whenReaped),
      m_sandboxed(command.sandboxed),
      m_cgroups(command.cgroups),
      m_memory(command.memory),
      m_watchLimit(command.watchLimit) {
    if (command.watchLimit > 0) {
        m_watch = std::thread([this, limit = command.watchLimit] { Watch(limit); });
    }
}

PosixProcess::~PosixProcess() {
    End();
}

void PosixProcess::End() {
    if (m_done) {
        return;
    }
    if (m_watch.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_watchMutex);
            m_watchStop = true;
        }
        m_watchWake.notify_all();
        m_watch.join();
    }
    // Until the process is reaped its id cannot be reused, so both kills reach only ours: the
    // group, and the process itself in case it has moved to another group.
    kill(-m_id, SIGKILL);
    kill(m_id, SIGKILL);
    ChildGroups::Remove(m_id);
    // Reaps every member of the group handed back to us, and the process if it is still in the
    // group; ECHILD ends it when none is left. The process's own resource use gives its peak.
    std::uint64_t reapedPeak = 0;
    for (;;) {
        rusage use{};
        const pid_t reaped = wait4(-m_id, nullptr, 0, &use);
        if (reaped == m_id) {
            reapedPeak = static_cast<std::uint64_t>(use.ru_maxrss) * kKilobyte;
        }
        if (reaped <= 0 && errno != EINTR) {
            break;
        }
    }
    // Reaps the process if it left its group; its descriptor cannot name anything else. (The
    // system call, not glibc's waitid, hands back the resource use.)
    siginfo_t info{};
    rusage use{};
    while (syscall(SYS_waitid, kIdTypePidFd, m_pidFd.Get(), &info, WEXITED, &use) != 0 &&
           errno == EINTR) {
    }
    if (info.si_pid == m_id) {
        reapedPeak = static_cast<std::uint64_t>(use.ru_maxrss) * kKilobyte;
    }
    EndMarkedOrphans(false);
    ReapKilled();
    // Reaped: its id may name another process from now on, whose high-water mark is not its.
    m_ended = true;
    m_final = Memory();
    if (m_memory.dir.empty()) {
        m_final.peakBytes = std::max(m_final.peakBytes, reapedPeak);
        // What held more than the limit between two of the watch's readings (or before the
        // first, as a file engine's short turn may) is over it all the same.
        m_final.overLimit = m_final.overLimit || (m_watchLimit > 0 && reapedPeak > m_watchLimit);
    }
    m_done = true;
    Cgroups::Remove(m_cgroups);
    if (m_whenReaped) {
        m_whenReaped();
    }
}

ChildProcess::MemoryUse PosixProcess::Memory() const {
    if (m_done) {
        return m_final;
    }
    ChildProcess::MemoryUse use;
    if (!m_memory.dir.empty()) {
        const Cgroups::MemoryReading reading = Cgroups::Read(m_memory);
        use.peakBytes = reading.peakBytes;
        use.overLimit = reading.oomKilled;
    }
    use.peakBytes = std::max(use.peakBytes, m_watchPeak.load());
    use.overLimit = use.overLimit || m_watchOver.load();
    // Its own high-water mark, while it runs; a wrapper's (bwrap's) would say nothing of it.
    if (m_memory.dir.empty() && !m_sandboxed && !m_ended) {
        use.peakBytes = std::max(use.peakBytes, HighWater(m_id));
    }
    return use;
}

bool PosixProcess::OverMemoryLimit() const {
    if (m_done) {
        return m_final.overLimit;
    }
    return m_watchOver.load() || (!m_memory.dir.empty() && Cgroups::OomKilled(m_memory));
}

void PosixProcess::Watch(std::uint64_t limit) {
    std::vector<pid_t> members{m_id};
    std::unique_lock<std::mutex> lock(m_watchMutex);
    for (int round = 1;; ++round) {
        if (m_watchWake.wait_for(lock, std::chrono::milliseconds(kWatchMs),
                                 [this] { return m_watchStop; })) {
            return;
        }
        if ((round - 1) % kWatchScanEvery == 0) {
            // New members: the process table's processes of the group (and the process itself,
            // should it have left it). The group's id is ours until the process is reaped.
            members = {m_id};
            for (const pid_t pid : ProcessTable::All()) {
                const std::optional<ProcessTable::Entry> entry =
                    pid != m_id ? ProcessTable::EntryOf(pid) : std::nullopt;
                if (entry && entry->group == m_id) {
                    members.push_back(pid);
                }
            }
        }
        std::uint64_t total = 0;
        for (const pid_t pid : members) {
            total += Resident(pid);
        }
        if (total > m_watchPeak.load()) {
            m_watchPeak = total;
        }
        if (total > limit) {
            m_watchOver = true;
            kill(-m_id, SIGKILL);
            kill(m_id, SIGKILL);
            return;
        }
    }
}

int PosixProcess::EndEscaped() {
    if (m_orphansOnly) {
        return EndMarkedOrphans(true);
    }
    const std::string markValue = m_mark.substr(m_mark.find('=') + 1);
    // A process killed in one round may not have ended by the next: it is not counted again.
    std::set<pid_t> killed;
    // Every marked process descends from the program, or from a marked child of ours (an orphan
    // handed back to us), and so does one forked while a round looks: the next round finds it.
    for (bool more = true; more;) {
        more = false;
        std::vector<pid_t> roots{m_id};
        for (const pid_t child : ProcessTable::Children()) {
            if (child != m_id && ProcessTable::HasEnvironmentEntry(child, m_mark)) {
                roots.push_back(child);
            }
        }
        std::vector<pid_t> candidates = roots;
        for (const pid_t root : roots) {
            const std::vector<pid_t> below = DescendantsOf(root);
            candidates.insert(candidates.end(), below.begin(), below.end());
        }
        for (const pid_t pid : candidates) {
            std::optional<ProcessTable::Entry> entry;
            if (pid == m_id || killed.contains(pid) || !KillIfStill(pid, [&] {
                entry = ProcessTable::EntryOf(pid);
                // Killed by an earlier call and not yet ended: not counted again.
                const bool before = entry && std::ranges::any_of(m_killed, [&](const Killed& k) {
                    return k.pid == pid && k.start == entry->start;
                });
                return entry && !before && entry->group != m_id &&
                       ProcessTable::EnvironmentValue(pid, kMarkName) == markValue &&
                       !(m_spared && m_spared(ProcessTable::CommandLine(pid)));
            })) {
                continue;
            }
            killed.insert(pid);
            more = true;
            // A child of ours is reaped at once; another process's child when it comes back.
            if (entry->parent == getpid()) {
                Reap(pid);
            } else {
                m_killed.push_back({pid, entry->start});
            }
        }
    }
    ReapKilled();
    return static_cast<int>(killed.size());
}

void PosixProcess::ReapKilled() {
    // A killed child's parent may itself have been killed in the same round: rounds until one
    // reaps nothing, so that each reap has handed back the children it leaves.
    for (bool reaped = true; reaped;) {
        reaped = false;
        std::erase_if(m_killed, [&](const Killed& killed) {
            const std::optional<ProcessTable::Entry> entry = ProcessTable::EntryOf(killed.pid);
            if (!entry || entry->start != killed.start) {
                return true;  // reaped by its parent
            }
            if (entry->parent != getpid()) {
                return false;
            }
            // Ours now, and no one else reaps it: the id stays this process's until we do.
            Reap(killed.pid);
            reaped = true;
            return true;
        });
    }
}

int PosixProcess::EndMarkedOrphans(bool keepProgram) const {
    // A child of ours cannot be reaped by anyone else (every other owner reaps only its own
    // group, its own process and its own mark), so its id stays ours from the look at its
    // environment to the kill. A marked process whose parent still runs is reached in a later
    // round: every ancestor up to the first child of ours carries the mark too. The process
    // itself, a marked child of ours as well, is never one of them.
    //
    // A Windows program under Wine is such an orphan itself: Wine's start.exe (the process) runs
    // it as a process of its own whose parent has ended. Kept (`keepProgram`), it is the first
    // of them to have started, and goes on.
    std::optional<pid_t> program;
    if (keepProgram) {
        unsigned long long first = 0;
        for (const pid_t pid : ProcessTable::Children()) {
            const std::optional<ProcessTable::Entry> entry = ProcessTable::EntryOf(pid);
            if (pid != m_id && entry && (!program || entry->start < first) &&
                ProcessTable::HasEnvironmentEntry(pid, m_mark) &&
                !(m_spared && m_spared(ProcessTable::CommandLine(pid)))) {
                program = pid;
                first = entry->start;
            }
        }
    }
    for (int count = 0;;) {
        std::vector<pid_t> ended;
        for (const pid_t pid : ProcessTable::Children()) {
            // Only what the kill reached is waited for (one that may not be killed is left).
            if (pid != m_id && pid != program && ProcessTable::HasEnvironmentEntry(pid, m_mark) &&
                !(m_spared && m_spared(ProcessTable::CommandLine(pid))) &&
                kill(pid, SIGKILL) == 0) {
                ended.push_back(pid);
            }
        }
        if (ended.empty()) {
            return count;
        }
        for (const pid_t pid : ended) {
            Reap(pid);
        }
        count += static_cast<int>(ended.size());
    }
}

void PosixProcess::MarkEnded() {
    m_ended = true;
    m_status = PeekExitStatus(m_pidFd.Get());
    if (m_sandboxed && m_status.kind == ChildProcess::ExitStatus::Kind::Exited &&
        m_status.code > kSignalExitBase && m_status.code < kSignalExitBase + NSIG) {
        m_status = {ChildProcess::ExitStatus::Kind::Signaled, m_status.code - kSignalExitBase};
    }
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
    if (!m_ended) {
        return 0;
    }
    int live = ProcessTable::LiveMembersOf(m_id, m_id);
    for (const long long end = System::MonotonicMs() + kGroupEndMs;
         live > 0 && m_sandboxed && System::MonotonicMs() < end;
         live = ProcessTable::LiveMembersOf(m_id, m_id)) {
        System::Sleep(1);
    }
    return live;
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
