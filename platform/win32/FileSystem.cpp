/*
 * Examines, creates, lists and removes files and directories through Win32, taking paths as UTF-8
 * and widening them for the system. The WhyNot functions answer with a phrase that can follow a
 * path in a message, empty when nothing is wrong, and the yes-or-no checks only test it for
 * emptiness. Removal runs from RemoveTree to RemoveEntry for each name and RemoveRetrying for its
 * attempts. Failures travel in GetLastError, which must be read before another system call
 * replaces it.
 */
#include "platform/FileSystem.h"

#include <windows.h>
// windows.h first: these need its types.
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/System.h"
#include "platform/win32/CurrentUser.h"
#include "platform/win32/WideText.h"

namespace quintor::platform {

namespace {

constexpr int kUniqueNameTries = 100;
constexpr int kUniqueNameLength = 6;
// How long a removal goes on trying while another process still holds a file open: a console
// host can keep an engine's directory busy for a moment after the engine has ended.
constexpr int kBusyRetryMs = 2000;
constexpr int kBusyPauseMs = 20;

std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/') &&
           !(path.size() == 3 && path[1] == L':')) {
        path.pop_back();
    }
    return path;
}

DWORD Attributes(const std::wstring& path) {
    return GetFileAttributesW(WithoutTrailingSeparators(path).c_str());
}

// A name that cannot be examined gives INVALID_FILE_ATTRIBUTES, which has every bit set; without
// the first test it would pass for a directory and a link at once.
bool Has(DWORD attributes, DWORD bit) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & bit) != 0;
}

// Frees a security descriptor made by the string conversion.
struct LocalDeleter {
    void operator()(void* p) const { LocalFree(p); }
};
using Descriptor = std::unique_ptr<void, LocalDeleter>;

Descriptor PrivateDescriptor() {
    PSECURITY_DESCRIPTOR sd = nullptr;
    const std::wstring text = CurrentUser::PrivateDirDescriptor();
    if (text.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                            text.c_str(), SDDL_REVISION_1, &sd, nullptr)) {
        return Descriptor();
    }
    return Descriptor(sd);
}

// Creates directory `path` that admits this user alone. Fails with ERROR_ALREADY_EXISTS when
// something of that name is there.
bool CreatePrivateDirectory(const std::wstring& path) {
    Descriptor sd = PrivateDescriptor();
    if (!sd) {
        return false;
    }
    // The access list is given at creation, not set afterwards, so at no moment does the directory
    // have merely what it inherits from its parent.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, sd.get(), FALSE};
    return CreateDirectoryW(path.c_str(), &attributes) != 0;
}

// Repeats `remove` while it fails because another process holds the file open.
template <typename Remove>
bool RemoveRetrying(Remove remove) {
    // The limit counts for one entry, not for a tree: a file that stays held costs RemoveTree
    // about two seconds, and each directory above it as many again, since none of them can become
    // empty.
    const long long deadline = System::MonotonicMs() + kBusyRetryMs;
    for (;;) {
        if (remove()) {
            return true;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return true;
        }
        // Windows can keep a deleted file's name until its last handle closes; meanwhile deleting
        // it again is denied and its directory counts as not empty, so these errors may pass with
        // time.
        const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                          error == ERROR_DIR_NOT_EMPTY;
        if (!busy || System::MonotonicMs() >= deadline) {
            return false;
        }
        System::Sleep(kBusyPauseMs);
    }
}

// Removes one name that is not a directory to descend into: a file (read-only or not), or a
// reparse point itself (a symbolic link or a junction; what it leads to is left alone).
bool RemoveEntry(const std::wstring& path, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return RemoveRetrying([&] { return RemoveDirectoryW(path.c_str()) != 0; });
    }
    return RemoveRetrying([&] { return DeleteFileW(path.c_str()) != 0; });
}

// Removes `path` with everything inside it, never descending through a reparse point.
bool RemoveTree(const std::wstring& path) {
    // `path` must come without a trailing separator, since names are appended with one. A name
    // that does not exist counts as removed.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    }
    if (!Has(attributes, FILE_ATTRIBUTE_DIRECTORY) ||
        Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) {
        return RemoveEntry(path, attributes);
    }
    bool ok = true;
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..") {
                // The call stands left of && so that the remaining entries are still removed after
                // one has failed.
                ok = RemoveTree(path + L"\\" + name) && ok;
            }
        } while (FindNextFileW(search, &entry));
        // Closed before the directory is removed, because an open search holds the directory.
        FindClose(search);
    }
    return RemoveEntry(path, attributes) && ok;
}

// True if every entry of `dacl` that grants access names `user` or the system itself.
bool AdmitsOnly(PACL dacl, PSID user) {
    if (dacl == nullptr) {
        return false;  // no access list at all admits everyone
    }
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID system = nullptr;
    if (!AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0,
                                  &system)) {
        return false;
    }
    bool only = true;
    // Only whom an entry names matters, not which rights it grants: read access for a group is
    // enough to fail. Deny entries are passed over, and an empty list passes, as it admits nobody.
    for (DWORD i = 0; only && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) {
            only = false;
        } else if (static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
            only = EqualSid(sid, user) || EqualSid(sid, system);
        }
    }
    FreeSid(system);
    return only;
}

// What keeps `path` from being a directory itself (not a reparse point) owned by this user, and
// with `closed`, one whose access list admits nobody else, as a phrase; empty when nothing does.
std::string WhyNotOwnDirectory(const std::string& path, bool closed) {
    const std::wstring dir = WithoutTrailingSeparators(WideText::Path(path));
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : Attributes(dir);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = path.empty() ? ERROR_FILE_NOT_FOUND : GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? "is missing"
                   : "cannot be examined: " + System::ErrorText(static_cast<int>(error));
    }
    // Tested before the directory bit, because a junction carries both and would otherwise pass as
    // a directory.
    if (Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) {
        return "is a link (a reparse point)";
    }
    if (!Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) {
        return "is not a directory";
    }
    std::vector<unsigned char> user = CurrentUser::Sid();
    // Both will point into `sd`, which may therefore be freed only after the last comparison.
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    if (user.empty() || GetNamedSecurityInfoW(dir.c_str(), SE_FILE_OBJECT, wanted, &owner, nullptr,
                                              &dacl, nullptr, &sd) != ERROR_SUCCESS) {
        return "cannot be examined: its owner and access list cannot be read";
    }
    std::string why;
    // The owner comes first: an owner can rewrite the access list, so a narrow list under another
    // owner proves nothing.
    if (owner == nullptr || !EqualSid(owner, user.data())) {
        why = "belongs to another user";
    } else if (closed && !AdmitsOnly(dacl, user.data())) {
        why = "admits others";
    }
    LocalFree(sd);
    return why;
}

std::wstring UniqueName(std::mt19937& random) {
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    // The array has 37 elements with its terminator and the bounds are inclusive, so 37 - 2 = 35
    // is the index of the last character, '9'. Six picks out of 36 give about 2.18 billion names.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters / sizeof kLetters[0] - 2);
    std::wstring name;
    for (int i = 0; i < kUniqueNameLength; ++i) {
        name += kLetters[pick(random)];
    }
    return name;
}

}  // namespace

namespace FileSystem {

std::string TempDir() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    // On success `n` leaves out the terminator, so 260 still fits the 261 elements; a larger value
    // is the size the buffer would have needed.
    if (n == 0 || n > MAX_PATH) {
        return "C:\\Windows\\Temp";
    }
    return WideText::ToUtf8(WithoutTrailingSeparators(std::wstring(buffer, n)));
}

// An existing directory counts as success with its owner and access list unexamined; IsPrivateDir
// looks at those. Missing parents are not created.
quintor::Result<void> MakePrivateDir(const std::string& path) {
    const std::wstring dir = WithoutTrailingSeparators(WideText::Path(path));
    if (CreatePrivateDirectory(dir)) {
        return quintor::Success();
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        return System::LastError();
    }
    if (Has(Attributes(dir), FILE_ATTRIBUTE_DIRECTORY)) {
        return quintor::Success();
    }
    return quintor::Fail(System::ErrorText(ERROR_DIRECTORY));
}

std::string WhyNotPrivateDir(const std::string& path) {
    return WhyNotOwnDirectory(path, true);
}

bool IsPrivateDir(const std::string& path) {
    return WhyNotPrivateDir(path).empty();
}

bool IsOwnDir(const std::string& path) {
    return WhyNotOwnDirectory(path, false).empty();
}

// Gives bare names, files and directories alike, unsorted. A directory that cannot be read looks
// the same as an empty one.
std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    HANDLE search =
        FindFirstFileW((WithoutTrailingSeparators(WideText::Path(path)) + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(WideText::ToUtf8(name));
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

quintor::Result<std::string> MakeUniqueDir(const std::string& parent, const std::string& prefix) {
    std::mt19937 random(std::random_device{}());
    const std::wstring base = WideText::Path(parent + prefix);
    for (int i = 0; i < kUniqueNameTries; ++i) {
        const std::wstring dir = base + UniqueName(random);
        if (CreatePrivateDirectory(dir)) {
            return WideText::ToUtf8(dir) + '\\';
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return System::LastError();
        }
    }
    return quintor::Fail(System::ErrorText(ERROR_ALREADY_EXISTS));
}

std::string WhyNotPlainFile(const std::string& path) {
    const std::wstring name = WithoutTrailingSeparators(WideText::Path(path));
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? std::string()
                   : "cannot be examined: " + System::ErrorText(static_cast<int>(error));
    }
    if (Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) {
        return "is a link (a reparse point)";
    }
    if (Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) {
        return "is a directory";
    }
    if (Has(attributes, FILE_ATTRIBUTE_DEVICE)) {
        return "is a device";
    }
    if (Has(attributes, FILE_ATTRIBUTE_READONLY)) {
        return "may not be written by its owner (read-only)";
    }
    // The link count comes from an open handle. Access 0 asks for neither reading nor writing and
    // everything is shared, so another process having the file open does not get in the way.
    HANDLE file =
        CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool examined = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    if (!examined) {
        return "cannot be examined: it cannot be opened";
    }
    // A hard link raises the count to 2: writing through this name would then change the file
    // under its other name too.
    return info.nNumberOfLinks == 1 ? std::string() : "is a second name of another file";
}

// True means that `path` was left as a plain file or holds nothing. Whatever WhyNotPlainFile
// objects to is removed, a directory with its contents, a second name without the file's other
// one.
bool RemoveUnlessPlainFile(const std::string& path) {
    const std::wstring name = WithoutTrailingSeparators(WideText::Path(path));
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A missing parent directory gives ERROR_PATH_NOT_FOUND and so false, unlike in
        // RemoveTree: no file could be made there either.
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    if (WhyNotPlainFile(path).empty()) {
        return true;
    }
    return RemoveTree(name);
}

bool RemoveDir(const std::string& path) {
    return RemoveTree(WithoutTrailingSeparators(WideText::Path(path)));
}

// Built from wide text, because a narrow string would be read in the user's ANSI code page.
std::filesystem::path NativePath(const std::string& path) {
    return std::filesystem::path(WideText::FromUtf8(path));
}

std::string PathText(const std::filesystem::path& path) {
    return WideText::ToUtf8(path.native());
}

// Null on failure; the caller closes the file.
std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(WideText::FromUtf8(path).c_str(), WideText::FromUtf8(mode).c_str());
}

}  // namespace FileSystem

}  // namespace quintor::platform
