#include "platform/File.h"

#include <windows.h>

#include <algorithm>

#include "platform/System.h"
#include "platform/win32/WideText.h"

namespace quintor::platform {

namespace {

// Others may go on reading, writing, renaming and deleting the file while it is open, as on
// POSIX: an engine must be able to replace its answer at any time.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Never through a reparse point (a symbolic link or a junction): the point itself is opened,
// and then refused below.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
constexpr DWORD kChunk = 1 << 16;
constexpr const char* kNotOpen = "the file is not open";
constexpr const char* kNotPlainFile = "not a regular file with a single name";

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// `handle` (the result of an open) as a value if it refers to a regular file on disk with no
// other name, else closes it. A second name is a hard link: the same file may stand anywhere else.
quintor::Result<std::intptr_t> KeepRegular(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) {
        return System::LastError();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    constexpr DWORD kNotRegular =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & kNotRegular) != 0 || info.nNumberOfLinks > 1) {
        CloseHandle(handle);
        return quintor::Fail(kNotPlainFile);
    }
    return reinterpret_cast<std::intptr_t>(handle);
}

// A handle made by CreateFileW is not inheritable: started processes never see it.
quintor::Result<std::intptr_t> Open(const std::string& path, DWORD access, DWORD disposition) {
    return KeepRegular(CreateFileW(WideText::Path(path).c_str(), access, kShareAll, nullptr,
                                   disposition, kOpenFlags, nullptr));
}

}  // namespace

// The new file inherits the exchange directory's access list, which admits this user alone.
quintor::Result<File> File::OpenForWrite(const std::string& path) {
    const quintor::Result<std::intptr_t> handle =
        Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    return handle ? quintor::Result<File>(File(*handle)) : handle.Failure();
}

quintor::Result<File> File::OpenForRead(const std::string& path) {
    const quintor::Result<std::intptr_t> handle = Open(path, GENERIC_READ, OPEN_EXISTING);
    return handle ? quintor::Result<File>(File(*handle)) : handle.Failure();
}

quintor::Result<void> File::ReplaceContent(std::string_view bytes) {
    if (m_handle < 0) {
        return quintor::Fail(kNotOpen);
    }
    HANDLE handle = AsHandle(m_handle);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) {
        return System::LastError();
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kChunk));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr)) {
            return System::LastError();
        }
        if (written == 0) {
            return quintor::Fail(System::ErrorText(ERROR_DISK_FULL));
        }
        done += written;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size) ||
        (static_cast<unsigned long long>(size.QuadPart) != bytes.size() && !SetEndOfFile(handle))) {
        return System::LastError();
    }
    return quintor::Success();
}

quintor::Result<std::string> File::Read(std::size_t maxBytes) {
    if (m_handle < 0) {
        return quintor::Fail(kNotOpen);
    }
    std::string out(maxBytes, '\0');
    std::size_t got = 0;
    while (got < maxBytes) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(maxBytes - got, kChunk));
        DWORD n = 0;
        if (!ReadFile(AsHandle(m_handle), out.data() + got, chunk, &n, nullptr)) {
            return System::LastError();
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    out.resize(got);
    return out;
}

void File::Close() {
    if (m_handle >= 0) {
        CloseHandle(AsHandle(m_handle));
        m_handle = -1;
    }
}

}  // namespace quintor::platform
