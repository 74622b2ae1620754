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
#include "platform/Sandbox.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/SandboxStart.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Process.h"

namespace quintor::platform {

namespace {

constexpr UINT kKilledExitCode = Win32Process::kKilledExitCode;
constexpr int kKillWaitMs = Win32Process::kKillWaitMs;
constexpr DWORD kPipeBytes = Win32Process::kPipeBytes;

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

// Pins the processes of `job`, and `process` (suspended in it) itself, to `cpus`: the job's
// affinity holds for everything the process starts; the process's own mask is what Wine heeds,
// which keeps the job's limit without applying it. Empty when done (or `cpus` is empty), else why
// not, in words.
std::string PinJob(HANDLE job, HANDLE process, const std::vector<int>& cpus) {
    if (cpus.empty()) {
        return {};
    }
    DWORD_PTR mask = 0;
    std::string shown;
    for (const int cpu : cpus) {
        if (cpu >= 0 && cpu < static_cast<int>(sizeof mask * 8)) {
            mask |= DWORD_PTR{1} << cpu;
        }
        shown += (shown.empty() ? "" : ", ") + std::to_string(cpu);
    }
    const auto failed = [&shown](const std::string& why) {
        return "cannot be pinned to CPU " + shown + ": " + why;
    };
    if (mask == 0) {
        return failed("no such CPU");
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    if (!QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits,
                                   nullptr)) {
        return failed(System::ErrorText(static_cast<int>(GetLastError())));
    }
    limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_AFFINITY;
    limits.BasicLimitInformation.Affinity = mask;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !SetProcessAffinityMask(process, mask)) {
        return failed(System::ErrorText(static_cast<int>(GetLastError())));
    }
    return {};
}

// True under Wine, whose ntdll names its version: Wine takes a job's memory limit and keeps
// none of it (it neither refuses the memory nor tells of it, and counts no peak).
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Holds `job` to `limitBytes` of committed memory for all its processes together, and returns
// the completion port that the job's messages go to (the one that tells of a process refused
// memory over the limit); null when the system refuses either.
HANDLE LimitJobMemory(HANDLE job, std::uint64_t limitBytes) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    if (!QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits,
                                   nullptr)) {
        return nullptr;
    }
    limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_JOB_MEMORY;
    limits.JobMemoryLimit = static_cast<SIZE_T>(limitBytes);
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        return nullptr;
    }
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT associate{};
    associate.CompletionKey = job;
    associate.CompletionPort = port;
    if (port != nullptr &&
        !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &associate,
                                 sizeof associate)) {
        const DWORD error = GetLastError();
        CloseHandle(port);
        SetLastError(error);
        return nullptr;
    }
    return port;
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
    // True when Open failed at the error log.
    bool LogFailed() const { return m_logFailed; }

    bool Open(const ChildProcess::Streams& streams) {
        if (streams.pipes && (!MakePipe(false, m_ourIn, m_in) || !MakePipe(true, m_ourOut, m_out) ||
                              (m_event = CreateEventW(nullptr, TRUE, FALSE, nullptr)) == nullptr)) {
            return false;
        }
        if (!streams.errorLog.empty()) {
            m_err = OpenErrorLog(WideText::Path(streams.errorLog));
            if (m_err == INVALID_HANDLE_VALUE) {
                m_err = nullptr;
                m_logFailed = true;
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

    // Hand over our ends of the pipes and their event (null without pipes).
    UniqueHandle TakeInput() { return UniqueHandle(std::exchange(m_ourIn, nullptr)); }
    UniqueHandle TakeOutput() { return UniqueHandle(std::exchange(m_ourOut, nullptr)); }
    UniqueHandle TakeEvent() { return UniqueHandle(std::exchange(m_event, nullptr)); }

  private:
    HANDLE m_in = nullptr, m_out = nullptr, m_err = nullptr, m_null = nullptr;
    HANDLE m_ourIn = nullptr, m_ourOut = nullptr, m_event = nullptr;
    bool m_logFailed = false;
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

// Labels each of `dirs` low, as the work directory is (SandboxStart::OpenToLowIntegrity).
bool OpenToLowIntegrity(const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
        if (!SandboxStart::OpenToLowIntegrity(WideText::Path(dir))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ChildProcess::MemoryLimitGap() {
    return {};  // the job holds it
}

std::vector<ChildProcess::LeftProcess> ChildProcess::EndLeftoversOf(long) {
    return {};  // the job of every program it started ended with it
}

ChildProcess ChildProcess::Launch(const std::string& program, const std::string& workDir,
                                  const Streams& streams) {
    ChildProcess child;
    const std::wstring path =
        WideText::Path(IsAbsolute(program) ? program : workDir + '/' + program);
    const std::wstring dir = WideText::Path(workDir);
    std::wstring commandLine = CommandLine::Build(path, streams.arguments);

    StartHandles handles;
    if (!handles.Open(streams)) {
        child.m_error = static_cast<int>(GetLastError());
        child.m_logFailed = handles.LogFailed();
        return child;
    }
    HANDLE job = MakeKillOnCloseJob();
    InheritOnly inherit(handles.Inherited());
    // In the sandbox: the job's limits, a token at low integrity, and a work directory it may
    // write at that level.
    const bool sandboxed = Sandbox::On();
    UniqueHandle lowToken(sandboxed ? SandboxStart::LowIntegrityToken() : nullptr);
    const char* step = !sandboxed                               ? nullptr
                       : !lowToken.Valid()                      ? "no token at low integrity"
                       : job == nullptr                         ? "no job"
                       : !SandboxStart::LimitJob(job)           ? "the job takes no limits"
                       : !SandboxStart::OpenToLowIntegrity(dir) ? "its folder takes no low label"
                       : !OpenToLowIntegrity(streams.writableDirs)
                           ? "a folder of its own takes no low label"
                           : nullptr;
    if (step != nullptr) {
        child.m_refusal = std::string("the sandbox cannot contain the program here: ") + step +
                          " (" + System::ErrorText(static_cast<int>(GetLastError())) + ")";
        if (job != nullptr) {
            CloseHandle(job);
        }
        return child;
    }
    if (job == nullptr || !inherit.Ok()) {
        child.m_error = static_cast<int>(GetLastError());
        if (job != nullptr) {
            CloseHandle(job);
        }
        return child;
    }
    if (streams.memoryLimit > 0 && UnderWine()) {
        child.m_refusal =
            "the memory limit cannot be kept here: Wine ignores a job's memory "
            "limit, so the program would run unlimited";
        CloseHandle(job);
        return child;
    }
    UniqueHandle limitPort(streams.memoryLimit > 0 ? LimitJobMemory(job, streams.memoryLimit)
                                                   : nullptr);
    if (streams.memoryLimit > 0 && !limitPort.Valid()) {
        child.m_refusal = "the memory limit cannot be kept here: the job takes none (" +
                          System::ErrorText(static_cast<int>(GetLastError())) + ")";
        CloseHandle(job);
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
    const BOOL created =
        sandboxed ? CreateProcessAsUserW(lowToken.Get(), path.c_str(), commandLine.data(), nullptr,
                                         nullptr, TRUE, flags, nullptr, dir.c_str(),
                                         &start.StartupInfo, &info)
                  : CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                                   nullptr, dir.c_str(), &start.StartupInfo, &info);
    child.m_error = created ? 0 : static_cast<int>(GetLastError());
    handles.CloseChildEnds();
    const bool inJob = created && AssignProcessToJobObject(job, info.hProcess);
    if (created && !inJob) {
        child.m_error = static_cast<int>(GetLastError());
    }
    const std::string pinFailure = inJob ? PinJob(job, info.hProcess, streams.cpus) : "";
    // Listed before it runs; when the program is stopping it never runs at all. (A child beyond
    // the list's capacity runs unlisted: its job still ends it when the program ends.)
    const bool listed = inJob && pinFailure.empty() &&
                        (ChildGroups::Add(Win32Process::GroupId(job)) || !ChildGroups::Stopping());
    ChildGroups::EndStart();
    if (!listed) {
        if (!pinFailure.empty()) {
            child.m_refusal = pinFailure;
        } else if (inJob) {  // stopping
            ChildGroups::Remove(Win32Process::GroupId(job));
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
    child.m_process = std::make_unique<Win32Process>(
        info.dwProcessId, UniqueHandle(info.hProcess), UniqueHandle(job), handles.TakeInput(),
        handles.TakeOutput(), handles.TakeEvent(), std::move(limitPort));
    return child;
}

std::string ChildProcess::StartFailure(const std::string& program, const std::string& workDir,
                                       int code) {
    const std::wstring path =
        WideText::Path(IsAbsolute(program) ? program : workDir + '/' + program);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "is a directory";
    }
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "no such file";
        case ERROR_ACCESS_DENIED:
            return "no run permission";
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            return "not an executable format";
        case ERROR_CANCELLED:
            return "the program is stopping";
        default:
            return System::ErrorText(code);
    }
}

}  // namespace quintor::platform
