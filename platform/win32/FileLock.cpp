#include "platform/FileLock.h"

#include <windows.h>

#include "platform/System.h"
#include "platform/win32/WideText.h"

namespace quintor::platform {

namespace {

// Others may go on reading, writing, renaming and deleting the file, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The byte locked: far beyond the end of any real file. A Windows lock is mandatory for the
// bytes it covers, so a lock on the data would refuse this process's own writes to the file.
constexpr DWORD kLockedOffsetHigh = 0x7FFFFFFF;

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

}  // namespace

quintor::Result<FileLock> FileLock::Take(const std::string& path) {
    // A handle made by CreateFileW is not inheritable: started processes never see it.
    const HANDLE handle = CreateFileW(WideText::Path(path).c_str(), GENERIC_READ, kShareAll,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return System::LastError();
    }
    OVERLAPPED where{};
    where.OffsetHigh = kLockedOffsetHigh;
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return error == ERROR_LOCK_VIOLATION
                   ? quintor::Fail(kHeldElsewhere)
                   : quintor::Fail(System::ErrorText(static_cast<int>(error)));
    }
    return FileLock(reinterpret_cast<std::intptr_t>(handle));
}

void FileLock::Release() {
    if (m_handle >= 0) {
        CloseHandle(AsHandle(m_handle));  // closing the handle drops its lock
        m_handle = -1;
    }
}

}  // namespace quintor::platform
