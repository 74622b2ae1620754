#include "platform/File.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/WideText.h"

namespace {

// Others may go on reading, writing, renaming and deleting the file while it is open, as on
// POSIX: an engine must be able to replace its answer at any time.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Never through a reparse point (a symbolic link or a junction): the point itself is opened,
// and then refused below.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
constexpr DWORD kChunk = 1 << 16;

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// Returns `handle` as a value if it refers to a regular file on disk with no other name, else
// closes it and returns -1. A second name is a hard link: the same file may stand anywhere else.
std::intptr_t KeepRegular(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) {
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    constexpr DWORD kNotRegular =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & kNotRegular) != 0 || info.nNumberOfLinks > 1) {
        CloseHandle(handle);
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(handle);
}

// A handle made by CreateFileW is not inheritable: started processes never see it.
std::intptr_t Open(const std::string& path, DWORD access, DWORD disposition) {
    return KeepRegular(CreateFileW(WideText::Path(path).c_str(), access, kShareAll, nullptr,
                                   disposition, kOpenFlags, nullptr));
}

}  // namespace

// The new file inherits the exchange directory's access list, which admits this user alone.
File File::OpenForWrite(const std::string& path) {
    return File(Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
}

File File::OpenForRead(const std::string& path) {
    return File(Open(path, GENERIC_READ, OPEN_EXISTING));
}

bool File::ReplaceContent(std::string_view bytes) {
    if (m_handle < 0) {
        return false;
    }
    HANDLE handle = AsHandle(m_handle);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kChunk));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        return false;
    }
    return static_cast<unsigned long long>(size.QuadPart) == bytes.size() ||
           SetEndOfFile(handle) != 0;
}

bool File::Read(std::size_t maxBytes, std::string& out) {
    out.clear();
    out.resize(maxBytes);
    std::size_t got = 0;
    bool ok = m_handle >= 0;
    while (ok && got < maxBytes) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(maxBytes - got, kChunk));
        DWORD n = 0;
        ok = ReadFile(AsHandle(m_handle), out.data() + got, chunk, &n, nullptr) != 0;
        if (!ok || n == 0) {
            break;
        }
        got += n;
    }
    out.resize(got);
    return ok;
}

void File::Close() {
    if (m_handle >= 0) {
        CloseHandle(AsHandle(m_handle));
        m_handle = -1;
    }
}
