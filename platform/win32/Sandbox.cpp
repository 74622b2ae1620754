/*
 * Holds the sandbox's on/off switch and makes the Win32 pieces that confine a program: limits on
 * its job, a token of low integrity and a low label on a folder. Enable only sets the flag;
 * confinement comes from applying the SandboxStart functions when a program is started. Token and
 * label belong together, since a program running with the token can write only where the label
 * permits it. The atomic flag is the only state kept here.
 */
#include "platform/Sandbox.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <vector>

#include "platform/win32/SandboxStart.h"

namespace quintor::platform {

// On Windows the sandbox is what the start does with it (see win32/ChildProcess.cpp and
// SandboxStart.h): the job limits the active processes and the program runs at low integrity.
// Both are the system's own, so it is always there.

namespace {

std::atomic<bool> g_on{false};
constexpr const wchar_t* kLowLevel = L"S-1-16-4096";  // the low mandatory level

}  // namespace

namespace Sandbox {

// Cannot fail, and changes nothing for programs already running: it shows only in later calls of
// On.
quintor::Result<void> Enable() {
    g_on = true;
    return quintor::Success();
}

void Disable() {
    g_on = false;
}

bool On() {
    return g_on;
}

quintor::Result<void> Prepare(const std::string&, const std::string&) {
    return quintor::Success();
}

std::string ProcessLimitGap() {
    return {};
}

}  // namespace Sandbox

namespace SandboxStart {

bool LimitJob(HANDLE job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Setting the extended limits replaces the job's limit flags as a whole, so a limit put on the
    // job earlier, such as one on memory, does not outlast this call. Closing the last handle to
    // the job ends all its processes.
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_ACTIVE_PROCESS;
    limits.BasicLimitInformation.ActiveProcessLimit = Sandbox::kMaxProcesses;
    JOBOBJECT_BASIC_UI_RESTRICTIONS ui{};
    ui.UIRestrictionsClass = JOB_OBJECT_UILIMIT_HANDLES | JOB_OBJECT_UILIMIT_READCLIPBOARD |
                             JOB_OBJECT_UILIMIT_WRITECLIPBOARD | JOB_OBJECT_UILIMIT_GLOBALATOMS |
                             JOB_OBJECT_UILIMIT_SYSTEMPARAMETERS |
                             JOB_OBJECT_UILIMIT_DISPLAYSETTINGS | JOB_OBJECT_UILIMIT_EXITWINDOWS |
                             JOB_OBJECT_UILIMIT_DESKTOP;
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits) &&
           SetInformationJobObject(job, JobObjectBasicUIRestrictions, &ui, sizeof ui);
}

HANDLE LowIntegrityToken() {
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(),
                          TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ADJUST_DEFAULT |
                              TOKEN_ASSIGN_PRIMARY,
                          &own)) {
        return nullptr;
    }
    HANDLE low = nullptr;
    // Works on a copy, so this process keeps its own integrity level. It has to be a primary
    // token, as a process cannot be started with an impersonation token here.
    const BOOL duplicated =
        DuplicateTokenEx(own, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary, &low);
    CloseHandle(own);
    if (!duplicated) {
        return nullptr;
    }
    PSID sid = nullptr;
    bool lowered = ConvertStringSidToSidW(kLowLevel, &sid);
    if (lowered) {
        TOKEN_MANDATORY_LABEL label{};
        label.Label.Attributes = SE_GROUP_INTEGRITY;
        label.Label.Sid = sid;
        lowered = SetTokenInformation(low, TokenIntegrityLevel, &label,
                                      sizeof label + GetLengthSid(sid));
        LocalFree(sid);
    }
    // A copy that could not be lowered still has our full integrity, so it is closed and not
    // handed out.
    if (!lowered) {
        CloseHandle(low);
        return nullptr;
    }
    return low;
}

bool OpenToLowIntegrity(const std::wstring& dir) {
    PSID sid = nullptr;
    if (!ConvertStringSidToSidW(kLowLevel, &sid)) {
        return false;
    }
    // Low, no writing up; inherited by the files and folders made inside.
    std::vector<unsigned char> buffer(sizeof(ACL) + sizeof(SYSTEM_MANDATORY_LABEL_ACE) +
                                      GetLengthSid(sid));
    // The buffer has 8 bytes for the list, 12 for the entry and 12 for the SID, 32 in all. The
    // entry's SidStart already counts the first 4 bytes of the SID, so 28 are used.
    PACL sacl = reinterpret_cast<PACL>(buffer.data());
    bool labelled = InitializeAcl(sacl, static_cast<DWORD>(buffer.size()), ACL_REVISION) &&
                    AddMandatoryAce(sacl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                    SYSTEM_MANDATORY_LABEL_NO_WRITE_UP, sid);
    const auto label = [&](const std::wstring& path) {
        // A copy, because SetNamedSecurityInfoW takes a pointer to non-const text. It returns its
        // error code and does not promise to set the last error.
        std::wstring name = path;
        const DWORD code = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                                 LABEL_SECURITY_INFORMATION, nullptr, nullptr,
                                                 nullptr, sacl);
        SetLastError(code);  // for the caller's message
        return code == ERROR_SUCCESS;
    };
    // The folder is labelled before it is listed, so a file created meanwhile inherits the label;
    // the loop then labels what was there already.
    labelled = labelled && label(dir);
    WIN32_FIND_DATAW found{};
    const std::wstring base =
        dir.empty() || dir.back() == L'\\' || dir.back() == L'/' ? dir : dir + L"\\";
    HANDLE search =
        labelled ? FindFirstFileW((base + L"*").c_str(), &found) : INVALID_HANDLE_VALUE;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") {
                labelled = label(base + name) && labelled;
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    LocalFree(sid);
    return labelled;
}

}  // namespace SandboxStart

}  // namespace quintor::platform
