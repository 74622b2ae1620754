#include "platform/ChildProcess.h"

#include <windows.h>

#include <cstdint>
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

// The null device, inheritable: the only handle the child gets from us, as its standard input,
// output and error.
HANDLE OpenNullDevice() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
}

// A start-up attribute list that limits inheritance to `handle` alone, so no other handle of
// ours (another thread's included) reaches the child even if it was made inheritable.
class InheritOnly {
  public:
    explicit InheritOnly(HANDLE handle) : m_handle(handle) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_buffer.resize(size);
        m_list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_buffer.data());
        m_ok = InitializeProcThreadAttributeList(m_list, 1, 0, &size) &&
               UpdateProcThreadAttribute(m_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &m_handle,
                                         sizeof m_handle, nullptr, nullptr);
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
    HANDLE m_handle;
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

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)),
      m_ended(std::exchange(other.m_ended, false)),
      m_error(other.m_error),
      m_status(std::exchange(other.m_status, {})) {
    m_process = std::exchange(other.m_process, nullptr);
    m_job = std::exchange(other.m_job, nullptr);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Finish();
        m_id = std::exchange(other.m_id, 0);
        m_process = std::exchange(other.m_process, nullptr);
        m_job = std::exchange(other.m_job, nullptr);
        m_ended = std::exchange(other.m_ended, false);
        m_error = other.m_error;
        m_status = std::exchange(other.m_status, {});
    }
    return *this;
}

ChildProcess ChildProcess::Start(const std::string& program, const std::string& workDir) {
    ChildProcess child;
    const std::wstring path =
        WideText::Path(IsAbsolute(program) ? program : workDir + '/' + program);
    const std::wstring dir = WideText::Path(workDir);
    std::wstring commandLine = L"\"" + path + L"\"";  // argv[0] only; a path holds no quote

    HANDLE job = MakeKillOnCloseJob();
    HANDLE null = OpenNullDevice();
    InheritOnly inherit(null);
    if (job == nullptr || null == INVALID_HANDLE_VALUE || !inherit.Ok()) {
        child.m_error = static_cast<int>(GetLastError());
        if (job != nullptr) {
            CloseHandle(job);
        }
        if (null != INVALID_HANDLE_VALUE) {
            CloseHandle(null);
        }
        return child;
    }
    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    start.StartupInfo.wShowWindow = SW_HIDE;
    start.StartupInfo.hStdInput = start.StartupInfo.hStdOutput = start.StartupInfo.hStdError = null;
    start.lpAttributeList = inherit.List();
    if (!ChildGroups::BeginStart()) {
        child.m_error = ERROR_CANCELLED;  // the program is stopping
        CloseHandle(null);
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
    CloseHandle(null);
    const bool inJob = created && AssignProcessToJobObject(job, info.hProcess);
    if (created && !inJob) {
        child.m_error = static_cast<int>(GetLastError());
    }
    // Listed before it runs; when the program is stopping it never runs at all. (A child beyond
    // the list's capacity runs unlisted: its job still ends it when the program ends.)
    const bool listed =
        inJob && (ChildGroups::Add(AsGroupId(job)) || !ChildGroups::Stopping());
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

// The line protocol's pipes and the error log are not on the Win32 side yet: a start that asks
// for pipes fails with ERROR_NOT_SUPPORTED (a line engine loses its game as not started), and an
// error log is not kept (standard error stays on the null device).
ChildProcess ChildProcess::Start(const std::string& program, const std::string& workDir,
                                 const Streams& streams) {
    if (streams.pipes) {
        ChildProcess child;
        child.m_error = ERROR_NOT_SUPPORTED;
        return child;
    }
    return Start(program, workDir);
}

bool ChildProcess::Write(std::string_view, int) {
    return false;
}

ChildProcess::ReadResult ChildProcess::Read(std::string&, int) {
    return ReadResult::Closed;
}

void ChildProcess::CloseInput() {}
