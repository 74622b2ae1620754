#include "platform/File.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSafeOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t kPrivateFileMode = 0600;

// Returns `fd` if it refers to a regular file with no other name, else closes it and returns -1.
// A second name is a hard link: the same file may stand anywhere else on the file system, and
// O_NOFOLLOW does not see it.
int KeepRegular(int fd) {
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

File File::OpenForWrite(const std::string& path) {
    return File(
        KeepRegular(open(path.c_str(), O_WRONLY | O_CREAT | kSafeOpenFlags, kPrivateFileMode)));
}

File File::OpenForRead(const std::string& path) {
    return File(KeepRegular(open(path.c_str(), O_RDONLY | kSafeOpenFlags)));
}

bool File::ReplaceContent(std::string_view bytes) {
    const off_t size = static_cast<off_t>(bytes.size());
    off_t offset = 0;
    while (offset < size && m_handle >= 0) {
        const ssize_t n = pwrite(m_handle, bytes.data() + offset, bytes.size() - offset, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        offset += n;
    }
    struct stat st {};
    if (m_handle < 0 || fstat(m_handle, &st) != 0) {
        return false;
    }
    return st.st_size == size || ftruncate(m_handle, size) == 0;
}

bool File::Read(std::size_t maxBytes, std::string& out) {
    out.clear();
    out.resize(maxBytes);
    std::size_t got = 0;
    bool ok = m_handle >= 0;
    while (ok && got < maxBytes) {
        const ssize_t n = read(m_handle, out.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n >= 0;
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return ok;
}

void File::Close() {
    if (m_handle >= 0) {
        close(m_handle);
        m_handle = -1;
    }
}
