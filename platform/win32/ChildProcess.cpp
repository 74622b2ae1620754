#include "platform/ChildProcess.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ChildGroups.h"
#include "platform/System.h"
#include "platform/win32/WideText.h"

namespace {

constexpr UINT kKilledExitCode = 1;
// How long Finish waits for the processes of a killed job to be gone. Termination is
// asynchronous; it takes far less unless the machine is stalled.
constexpr int kKillWaitMs = 5000;
// Exit codes from here on are NTSTATUS errors: the process died of an exception.
constexpr DWORD kFirstErrorStatus = 0xC0000000u;
// Each pipe holds this much before a writer waits; far more than any command or answer.
constexpr DWORD kPipeBytes = 64 * 1024;
// At most this much is read per Read.
constexpr DWORD kReadChunk = 4096;

HANDLE AsHandle(void* p) {
    return static_cast<HANDLE>(p);
}

long AsGroupId(HANDLE job) {
    return static_cast<long>(reinterpret_cast<std::intptr_t>(job));
}

bool IsAbsolute(std::string_view path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
           (path.size() >= 2 && path[1] == ':');
}

// A job object that kills every process in it when its last handle closes.
HANDLE MakeKillOnCloseJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) {
        return nullptr;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// The null device, inheritable, as the child's standard handles that lead nowhere.
HANDLE OpenNullDevice() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
}

// The file `path`, inheritable, opened for appending only (every write lands at its end, beside
// whatever else appends to it) and created when missing.
HANDLE OpenErrorLog(const std::wstring& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A pipe between us and the child. Our end `ours` takes overlapped I/O, so that every wait on it
// has a time limit and ends when the process does; the child's end `theirs` is inheritable and
// synchronous, as programs expect of their standard handles. `toUs`: the child writes, we read.
// It is a named pipe (anonymous pipes take no overlapped I/O) with a name of its own: the first
// and only instance, which nobody but our own end can join before us, and no remote client.
// False when it cannot be made; what was made is then closed.
bool MakePipe(bool toUs, HANDLE& ours, HANDLE& theirs) {
    static std::atomic<unsigned long> count{0};
    const std::wstring name = L"\\\\.\\pipe\\quintor-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(++count);
    const DWORD direction = toUs ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND;
    ours = CreateNamedPipeW(
        name.c_str(), direction | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, kPipeBytes,
        kPipeBytes, 0, nullptr);
    if (ours == INVALID_HANDLE_VALUE) {
        ours = nullptr;
        return false;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    theirs = CreateFileW(name.c_str(), toUs ? GENERIC_WRITE : GENERIC_READ, 0, &inherit,
                         OPEN_EXISTING, 0, nullptr);
    if (theirs == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        CloseHandle(ours);
        ours = theirs = nullptr;
        SetLastError(error);
        return false;
    }
    return true;
}

void CloseIfOpen(HANDLE& handle) {
    if (handle != nullptr) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

// The standard handles of a child to be started, and our ends of its pipes. Whatever is not
// taken is closed when this goes out of scope.
class StartHandles {
  public:
    StartHandles() = default;
    StartHandles(const StartHandles&) = delete;
    StartHandles& operator=(const StartHandles&) = delete;
    ~StartHandles() {
        for (HANDLE* h : {&m_in, &m_out, &m_err, &m_null, &m_ourIn, &m_ourOut, &m_event}) {
            CloseIfOpen(*h);
        }
    }

    // Makes them as `streams` asks; false with the system's error in GetLastError when one
    // cannot be made.
    bool Open(const ChildProcess::Streams& streams) {
        if (streams.pipes && (!MakePipe(false, m_ourIn, m_in) || !MakePipe(true, m_ourOut, m_out) ||
                              (m_event = CreateEventW(nullptr, TRUE, FALSE, nullptr)) == nullptr)) {
            return false;
        }
        if (!streams.errorLog.empty()) {
            m_err = OpenErrorLog(WideText::Path(streams.errorLog));
            if (m_err == INVALID_HANDLE_VALUE) {
                m_err = nullptr;
                return false;
            }
        }
        if (m_in == nullptr || m_out == nullptr || m_err == nullptr) {
            m_null = OpenNullDevice();
            if (m_null == INVALID_HANDLE_VALUE) {
                m_null = nullptr;
                return false;
            }
        }
        return true;
    }

    HANDLE Input() const { return m_in != nullptr ? m_in : m_null; }
    HANDLE Output() const { return m_out != nullptr ? m_out : m_null; }
    HANDLE Error() const { return m_err != nullptr ? m_err : m_null; }

    // The handles the child inherits, each once (a list that names one twice is refused).
    std::vector<HANDLE> Inherited() const {
        std::vector<HANDLE> handles;
        for (HANDLE h : {Input(), Output(), Error()}) {
            if (std::find(handles.begin(), handles.end(), h) == handles.end()) {
                handles.push_back(h);
            }
        }
        return handles;
    }

    // The child has its own copies once it runs: ours are closed, so that its end of a pipe
    // closes with its last holder.
    void CloseChildEnds() {
        for (HANDLE* h : {&m_in, &m_out, &m_err, &m_null}) {
            CloseIfOpen(*h);
        }
    }

    // Hands over our ends of the pipes and their event (null without pipes).
    void TakeOurs(void*& input, void*& output, void*& event) {
        input = std::exchange(m_ourIn, nullptr);
        output = std::exchange(m_ourOut, nullptr);
        event = std::exchange(m_event, nullptr);
    }

  private:
    HANDLE m_in = nullptr, m_out = nullptr, m_err = nullptr, m_null = nullptr;
    HANDLE m_ourIn = nullptr, m_ourOut = nullptr, m_event = nullptr;
};

// A start-up attribute list that limits inheritance to `handles` alone, so no other handle of
// ours (another thread's included) reaches the child even if it was made inheritable.
class InheritOnly {
  public:
    explicit InheritOnly(std::vector<HANDLE> handles) : m_handles(std::move(handles)) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_buffer.resize(size);
        m_list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_buffer.data());
        m_ok = InitializeProcThreadAttributeList(m_list, 1, 0, &size) &&
               UpdateProcThreadAttribute(m_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         m_handles.data(), m_handles.size() * sizeof(HANDLE),
                                         nullptr, nullptr);
    }
    ~InheritOnly() {
        if (m_ok) {
            DeleteProcThreadAttributeList(m_list);
        }
    }
    InheritOnly(const InheritOnly&) = delete;
    InheritOnly& operator=(const InheritOnly&) = delete;

    bool Ok() const { return m_ok; }
    LPPROC_THREAD_ATTRIBUTE_LIST List() const { return m_list; }

  private:
    std::vector<HANDLE> m_handles;  // the list points at them
    std::vector<unsigned char> m_buffer;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
    bool m_ok = false;
};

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

// The number of processes in `job` still running, apart from process `self` and the console
// host. The job's own count is not used: Wine keeps an ended process in it while a handle to it
// is open.
int LiveProcesses(HANDLE job, DWORD self) {
    constexpr DWORD kMaxIds = 256;
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[kMaxIds];
    } ids{};
    ids.list.NumberOfAssignedProcesses = kMaxIds + 1;
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr)) {
        return 0;
    }
    int live = 0;
    for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i) {
        const DWORD id = static_cast<DWORD>(ids.list.ProcessIdList[i]);
        HANDLE process =
            id == self ? nullptr
                       : OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (process != nullptr) {
            live += WaitForSingleObject(process, 0) == WAIT_TIMEOUT && !IsConsoleHost(process);
            CloseHandle(process);
        }
    }
    return live;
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

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)),
      m_ended(std::exchange(other.m_ended, false)),
      m_error(other.m_error),
      m_status(std::exchange(other.m_status, {})) {
    m_process = std::exchange(other.m_process, nullptr);
    m_job = std::exchange(other.m_job, nullptr);
    m_input = std::exchange(other.m_input, nullptr);
    m_output = std::exchange(other.m_output, nullptr);
    m_ioEvent = std::exchange(other.m_ioEvent, nullptr);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Finish();
        m_id = std::exchange(other.m_id, 0);
        m_process = std::exchange(other.m_process, nullptr);
        m_job = std::exchange(other.m_job, nullptr);
        m_input = std::exchange(other.m_input, nullptr);
        m_output = std::exchange(other.m_output, nullptr);
        m_ioEvent = std::exchange(other.m_ioEvent, nullptr);
        m_ended = std::exchange(other.m_ended, false);
        m_error = other.m_error;
        m_status = std::exchange(other.m_status, {});
    }
    return *this;
}

ChildProcess ChildProcess::Start(const std::string& program, const std::string& workDir,
                                 const Streams& streams) {
    ChildProcess child;
    const std::wstring path =
        WideText::Path(IsAbsolute(program) ? program : workDir + '/' + program);
    const std::wstring dir = WideText::Path(workDir);
    std::wstring commandLine = L"\"" + path + L"\"";  // argv[0] only; a path holds no quote

    StartHandles handles;
    if (!handles.Open(streams)) {
        child.m_error = static_cast<int>(GetLastError());
        return child;
    }
    HANDLE job = MakeKillOnCloseJob();
    InheritOnly inherit(handles.Inherited());
    if (job == nullptr || !inherit.Ok()) {
        child.m_error = static_cast<int>(GetLastError());
        if (job != nullptr) {
            CloseHandle(job);
        }
        return child;
    }
    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    start.StartupInfo.wShowWindow = SW_HIDE;
    start.StartupInfo.hStdInput = handles.Input();
    start.StartupInfo.hStdOutput = handles.Output();
    start.StartupInfo.hStdError = handles.Error();
    start.lpAttributeList = inherit.List();
    if (!ChildGroups::BeginStart()) {
        child.m_error = ERROR_CANCELLED;  // the program is stopping
        CloseHandle(job);
        return child;
    }
    PROCESS_INFORMATION info{};
    // Suspended until it is in its job, so nothing it starts can escape the job. No console
    // window: the hidden console of a console program.
    const DWORD flags = CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT;
    const BOOL created = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        flags, nullptr, dir.c_str(), &start.StartupInfo, &info);
    child.m_error = created ? 0 : static_cast<int>(GetLastError());
    handles.CloseChildEnds();
    const bool inJob = created && AssignProcessToJobObject(job, info.hProcess);
    if (created && !inJob) {
        child.m_error = static_cast<int>(GetLastError());
    }
    // Listed before it runs; when the program is stopping it never runs at all. (A child beyond
    // the list's capacity runs unlisted: its job still ends it when the program ends.)
    const bool listed = inJob && (ChildGroups::Add(AsGroupId(job)) || !ChildGroups::Stopping());
    ChildGroups::EndStart();
    if (!listed) {
        if (inJob) {  // stopping
            ChildGroups::Remove(AsGroupId(job));
            child.m_error = ERROR_CANCELLED;
        }
        if (created) {
            TerminateProcess(info.hProcess, kKilledExitCode);
            WaitForSingleObject(info.hProcess, kKillWaitMs);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
        CloseHandle(job);
        return child;
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    child.m_id = static_cast<long>(info.dwProcessId);
    child.m_process = info.hProcess;
    child.m_job = job;
    handles.TakeOurs(child.m_input, child.m_output, child.m_ioEvent);
    return child;
}

bool ChildProcess::WaitFor(int timeoutMs) {
    if (!Started() || m_ended) {
        return true;
    }
    const DWORD wait = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0;
    if (WaitForSingleObject(AsHandle(m_process), wait) != WAIT_OBJECT_0) {
        return false;
    }
    m_ended = true;
    m_status = ExitStatusOf(AsHandle(m_process));
    return true;
}

void ChildProcess::Finish() {
    if (!Started()) {
        return;
    }
    HANDLE job = AsHandle(m_job);
    ChildGroups::Remove(AsGroupId(job));
    TerminateJobObject(job, kKilledExitCode);
    WaitForSingleObject(AsHandle(m_process), kKillWaitMs);
    // The job's other processes end a moment later; nothing of the engine may still write
    // into the exchange directory when Finish returns.
    const long long deadline = System::MonotonicMs() + kKillWaitMs;
    while (LiveProcesses(job, static_cast<DWORD>(m_id)) > 0 && System::MonotonicMs() < deadline) {
        System::Sleep(1);
    }
    CloseHandle(AsHandle(m_process));
    CloseHandle(job);  // kills whatever might still be in it
    // No I/O is under way on them: every Read and Write waits for its own to end.
    for (void** handle : {&m_input, &m_output, &m_ioEvent}) {
        if (*handle != nullptr) {
            CloseHandle(AsHandle(std::exchange(*handle, nullptr)));
        }
    }
    m_id = 0;
    m_process = nullptr;
    m_job = nullptr;
    m_ended = false;
    m_status = {};
}

int ChildProcess::LiveGroupMembers() const {
    if (!Started() || !m_ended) {
        return 0;
    }
    return LiveProcesses(AsHandle(m_job), static_cast<DWORD>(m_id));
}

bool ChildProcess::Write(std::string_view bytes, int timeoutMs) {
    HANDLE pipe = AsHandle(m_input);
    HANDLE process = AsHandle(m_process);
    if (pipe == nullptr || m_ended || WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
        return false;
    }
    const long long deadline = System::MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    while (!bytes.empty()) {
        OVERLAPPED io{};
        io.hEvent = AsHandle(m_ioEvent);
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

ChildProcess::ReadResult ChildProcess::Read(std::string& out, int timeoutMs) {
    HANDLE pipe = AsHandle(m_output);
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
        io.hEvent = AsHandle(m_ioEvent);
        const BOOL done = ReadFile(pipe, buffer, sizeof buffer, nullptr, &io);
        // After the end the bytes are there already and the read completes at once.
        const IoEnd end =
            CompleteIo(pipe, io, done ? 0 : GetLastError(), m_ended ? nullptr : AsHandle(m_process),
                       m_ended ? kKillWaitMs : MsUntil(deadline));
        if (end.bytes > 0) {
            out.append(buffer, end.bytes);
            return ReadResult::Data;
        }
        if (end.processEnded) {
            // Ended: take its status, then read what it wrote before it ended.
            m_ended = true;
            m_status = ExitStatusOf(AsHandle(m_process));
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

void ChildProcess::CloseInput() {
    if (m_input != nullptr) {
        CloseHandle(AsHandle(std::exchange(m_input, nullptr)));
    }
}
