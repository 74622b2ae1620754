#include "platform/win32/Win32Process.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/ChildGroups.h"
#include "platform/System.h"

namespace quintor::platform {

namespace {

// Exit codes from here on are NTSTATUS errors: the process died of an exception.
constexpr DWORD kFirstErrorStatus = 0xC0000000u;
// At most this much is read per Read.
constexpr DWORD kReadChunk = 4096;

// How the ended process `process` ended.
ChildProcess::ExitStatus ExitStatusOf(HANDLE process) {
    ChildProcess::ExitStatus status;
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code) || code == STILL_ACTIVE) {
        return status;
    }
    status.kind = code >= kFirstErrorStatus ? ChildProcess::ExitStatus::Kind::Signaled
                                            : ChildProcess::ExitStatus::Kind::Exited;
    status.code = static_cast<int>(code);
    return status;
}

// True if `process` is a console host: the system starts one beside every console program and
// puts it into the program's job; it ends by itself once its program has gone.
bool IsConsoleHost(HANDLE process) {
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process, 0, path, &size)) {
        return false;
    }
    const std::wstring_view name(path, size);
    const std::wstring_view host = L"\\conhost.exe";
    return name.size() >= host.size() &&
           CompareStringOrdinal(name.data() + name.size() - host.size(),
                                static_cast<int>(host.size()), host.data(),
                                static_cast<int>(host.size()), TRUE) == CSTR_EQUAL;
}

// The ids of the processes in `job`. The job's own count is not used: Wine keeps an ended
// process in it while a handle to it is open.
std::vector<DWORD> JobProcessIds(HANDLE job) {
    constexpr DWORD kMaxIds = 256;
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[kMaxIds];
    } ids{};
    ids.list.NumberOfAssignedProcesses = kMaxIds + 1;
    std::vector<DWORD> found;
    if (QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr)) {
        for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i) {
            found.push_back(static_cast<DWORD>(ids.list.ProcessIdList[i]));
        }
    }
    return found;
}

// The processes in `job` still running, apart from process `self` and the console host.
std::set<DWORD> LiveProcessIds(HANDLE job, DWORD self) {
    std::set<DWORD> live;
    for (const DWORD id : JobProcessIds(job)) {
        UniqueHandle process(
            id == self ? nullptr
                       : OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
        if (process.Valid() && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT &&
            !IsConsoleHost(process.Get())) {
            live.insert(id);
        }
    }
    return live;
}

int LiveProcesses(HANDLE job, DWORD self) {
    return static_cast<int>(LiveProcessIds(job, self).size());
}

// The parent of every running process, by id.
std::map<DWORD, DWORD> Parents() {
    std::map<DWORD, DWORD> parents;
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot.Valid() && Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        parents[entry.th32ProcessID] = entry.th32ParentProcessID;
    }
    return parents;
}

// Milliseconds from now until `deadline` (a MonotonicMs time); 0 once it has passed.
DWORD MsUntil(long long deadline) {
    const long long left = deadline - System::MonotonicMs();
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

// How an overlapped read or write ended.
struct IoEnd {
    DWORD bytes = 0;            // transferred; also by one that completed as it was cancelled
    DWORD error = 0;            // ERROR_OPERATION_ABORTED: it was cancelled
    bool processEnded = false;  // the process ended before it completed
};

// Sees the overlapped I/O `io` on `file` to its end; `startError` is the error of the ReadFile or
// WriteFile that started it (0 if it completed at once). Waits until it completes, `process`
// (when not null) ends or `waitMs` pass; one not complete by then is cancelled and waited for, so
// nothing touches its buffer once this returns.
IoEnd CompleteIo(HANDLE file, OVERLAPPED& io, DWORD startError, HANDLE process, DWORD waitMs) {
    IoEnd end;
    if (startError != 0 && startError != ERROR_IO_PENDING) {
        end.error = startError;
        return end;
    }
    if (startError == ERROR_IO_PENDING) {
        const HANDLE handles[2] = {io.hEvent, process};  // the I/O first: it wins a tie
        const DWORD woke =
            WaitForMultipleObjects(process != nullptr ? 2 : 1, handles, FALSE, waitMs);
        if (woke != WAIT_OBJECT_0) {
            end.processEnded = woke == WAIT_OBJECT_0 + 1;
            CancelIoEx(file, &io);
        }
    }
    if (!GetOverlappedResult(file, &io, &end.bytes, TRUE)) {
        end.error = GetLastError();
    }
    return end;
}

}  // namespace

Win32Process::Win32Process(DWORD id, UniqueHandle process, UniqueHandle job, UniqueHandle input,
                           UniqueHandle output, UniqueHandle ioEvent, UniqueHandle limitPort)
    : m_id(id),
      m_process(std::move(process)),
      m_job(std::move(job)),
      m_input(std::move(input)),
      m_output(std::move(output)),
      m_ioEvent(std::move(ioEvent)),
      m_limitPort(std::move(limitPort)) {}

ChildProcess::MemoryUse Win32Process::Memory() const {
    if (m_done) {
        return m_final;
    }
    // The job's messages so far: one says that a process was refused memory over the limit.
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    while (m_limitPort.Valid() &&
           GetQueuedCompletionStatus(m_limitPort.Get(), &message, &key, &detail, 0)) {
        if (message == JOB_OBJECT_MSG_JOB_MEMORY_LIMIT ||
            message == JOB_OBJECT_MSG_PROCESS_MEMORY_LIMIT) {
            m_overLimit = true;
        }
    }
    ChildProcess::MemoryUse use;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    if (QueryInformationJobObject(m_job.Get(), JobObjectExtendedLimitInformation, &limits,
                                  sizeof limits, nullptr)) {
        use.peakBytes = limits.PeakJobMemoryUsed;
    }
    use.overLimit = m_overLimit;
    return use;
}

long Win32Process::GroupId(HANDLE job) {
    return static_cast<long>(reinterpret_cast<std::intptr_t>(job));
}

bool Win32Process::WaitFor(int timeoutMs) {
    if (m_ended) {
        return true;
    }
    const DWORD wait = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0;
    if (WaitForSingleObject(m_process.Get(), wait) != WAIT_OBJECT_0) {
        return false;
    }
    m_ended = true;
    m_status = ExitStatusOf(m_process.Get());
    return true;
}

Win32Process::~Win32Process() {
    End();
}

void Win32Process::End() {
    if (m_done) {
        return;
    }
    m_final = Memory();
    m_done = true;
    ChildGroups::Remove(GroupId(m_job.Get()));
    TerminateJobObject(m_job.Get(), kKilledExitCode);
    WaitForSingleObject(m_process.Get(), kKillWaitMs);
    // The job's other processes end a moment later; nothing of the engine may still write
    // into the exchange directory when Finish returns. Closing the job afterwards (the last
    // member to go) kills whatever might still be in it; no I/O is under way on our pipe ends:
    // every Read and Write waits for its own to end.
    const long long deadline = System::MonotonicMs() + kKillWaitMs;
    while (LiveProcesses(m_job.Get(), m_id) > 0 && System::MonotonicMs() < deadline) {
        System::Sleep(1);
    }
}

int Win32Process::EndEscaped() {
    int count = 0;
    // One whose parent is ended in a round hands the next round its own children.
    for (bool more = true; more;) {
        more = false;
        // The job's running processes but the program itself and the console host, with their
        // parents, from a snapshot of all processes: Wine's list of a job's processes misses
        // those that its members started.
        std::map<DWORD, std::pair<DWORD, UniqueHandle>> members;
        std::set<DWORD> live;
        if (WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
            live.insert(m_id);
        }
        for (const auto& [id, parent] : Parents()) {
            UniqueHandle process(
                id == m_id ? nullptr
                           : OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE |
                                             PROCESS_QUERY_INFORMATION,
                                         FALSE, id));
            BOOL inJob = FALSE;
            if (process.Valid() && IsProcessInJob(process.Get(), m_job.Get(), &inJob) && inJob &&
                WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT &&
                !IsConsoleHost(process.Get())) {
                live.insert(id);
                members.emplace(id, std::pair(parent, std::move(process)));
            }
        }
        for (auto& [id, member] : members) {
            if (live.contains(member.first)) {
                continue;  // its parent still runs: the program's own business
            }
            if (TerminateProcess(member.second.Get(), kKilledExitCode)) {
                WaitForSingleObject(member.second.Get(), kKillWaitMs);
                ++count;
                more = true;
            }
        }
    }
    return count;
}

int Win32Process::LiveGroupMembers() const {
    return m_ended ? LiveProcesses(m_job.Get(), m_id) : 0;
}

bool Win32Process::Write(std::string_view bytes, int timeoutMs) {
    HANDLE pipe = m_input.Get();
    HANDLE process = m_process.Get();
    if (pipe == nullptr || m_ended || WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
        return false;
    }
    const long long deadline = System::MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    while (!bytes.empty()) {
        OVERLAPPED io{};
        io.hEvent = m_ioEvent.Get();
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kPipeBytes));
        const BOOL done = WriteFile(pipe, bytes.data(), size, nullptr, &io);
        const IoEnd end =
            CompleteIo(pipe, io, done ? 0 : GetLastError(), process, MsUntil(deadline));
        bytes.remove_prefix(end.bytes);
        if (end.error != 0 || end.processEnded) {
            return false;  // ERROR_NO_DATA: nobody reads any more
        }
    }
    return true;
}

ChildProcess::ReadResult Win32Process::Read(std::string& out, int timeoutMs) {
    using ReadResult = ChildProcess::ReadResult;
    HANDLE pipe = m_output.Get();
    if (pipe == nullptr) {
        return ReadResult::Closed;
    }
    const long long deadline = System::MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        DWORD ready = 0;
        if (m_ended && (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &ready, nullptr) || ready == 0)) {
            // Ended, and its output holds nothing more; a descendant keeping the pipe open does
            // not keep the program alive.
            return ReadResult::Closed;
        }
        char buffer[kReadChunk];
        OVERLAPPED io{};
        io.hEvent = m_ioEvent.Get();
        const BOOL done = ReadFile(pipe, buffer, sizeof buffer, nullptr, &io);
        // After the end the bytes are there already and the read completes at once.
        const IoEnd end =
            CompleteIo(pipe, io, done ? 0 : GetLastError(), m_ended ? nullptr : m_process.Get(),
                       m_ended ? kKillWaitMs : MsUntil(deadline));
        if (end.bytes > 0) {
            out.append(buffer, end.bytes);
            return ReadResult::Data;
        }
        if (end.processEnded) {
            // Ended: take its status, then read what it wrote before it ended.
            m_ended = true;
            m_status = ExitStatusOf(m_process.Get());
        } else if (end.error == ERROR_OPERATION_ABORTED) {
            return ReadResult::TimedOut;
        } else if (end.error != 0) {
            return ReadResult::Closed;  // ERROR_BROKEN_PIPE: its output is closed
        } else if (MsUntil(deadline) == 0) {
            // A write of nothing completes a read with nothing: read again, but not past the
            // deadline, however many such writes come.
            return ReadResult::TimedOut;
        }
    }
}

}  // namespace quintor::platform
