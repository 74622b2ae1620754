/*
 * Opens files for reading or whole-content replacement through a descriptor held in m_handle,
 * where a negative value means closed. Both opens pass through KeepRegular, so the checks are made
 * on the opened file itself and not on a path that could change meanwhile. Reads and writes then
 * loop until done, since one system call may move fewer bytes than asked.
 */
#include "platform/File.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/System.h"

namespace quintor::platform {

namespace {

// O_NONBLOCK keeps the open from waiting for the other end of a FIFO, which KeepRegular can then
// refuse.
constexpr int kSafeOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t kPrivateFileMode = 0600;
constexpr const char* kNotOpen = "the file is not open";
constexpr const char* kNotPlainFile = "not a regular file with a single name";

// `fd` (the result of an open) if it refers to a regular file with no other name, else closes
// it. A second name is a hard link: the same file may stand anywhere else on the file system, and
// O_NOFOLLOW does not see it.
quintor::Result<int> KeepRegular(int fd) {
    if (fd < 0) {
        return System::LastError();
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        close(fd);
        return quintor::Fail(kNotPlainFile);
    }
    return fd;
}

}  // namespace

quintor::Result<File> File::OpenForWrite(const std::string& path) {
    // No O_TRUNC: a file that KeepRegular refuses keeps its content.
    const quintor::Result<int> fd =
        KeepRegular(open(path.c_str(), O_WRONLY | O_CREAT | kSafeOpenFlags, kPrivateFileMode));
    return fd ? quintor::Result<File>(File(*fd)) : fd.Failure();
}

quintor::Result<File> File::OpenForRead(const std::string& path) {
    const quintor::Result<int> fd = KeepRegular(open(path.c_str(), O_RDONLY | kSafeOpenFlags));
    return fd ? quintor::Result<File>(File(*fd)) : fd.Failure();
}

quintor::Result<void> File::ReplaceContent(std::string_view bytes) {
    if (m_handle < 0) {
        return quintor::Fail(kNotOpen);
    }
    const off_t size = static_cast<off_t>(bytes.size());
    off_t offset = 0;
    while (offset < size) {
        // If 6 of 10 bytes are written, the next call asks for 4 at offset 6.
        const ssize_t n = pwrite(m_handle, bytes.data() + offset, bytes.size() - offset, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return System::LastError();
        }
        // Trying again after zero bytes could loop forever, so it counts as a full disk.
        if (n == 0) {
            return quintor::Fail(System::ErrorText(ENOSPC));
        }
        offset += n;
    }
    struct stat st {};
    // Cutting comes last: 30 bytes written over 100 leave 70 old ones to drop.
    if (fstat(m_handle, &st) != 0 || (st.st_size != size && ftruncate(m_handle, size) != 0)) {
        return System::LastError();
    }
    return quintor::Success();
}

quintor::Result<std::string> File::Read(std::size_t maxBytes) {
    if (m_handle < 0) {
        return quintor::Fail(kNotOpen);
    }
    // The whole limit is allocated at once; a longer file comes back cut to maxBytes without an
    // error.
    std::string out(maxBytes, '\0');
    std::size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = read(m_handle, out.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return System::LastError();
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
}

void File::Close() {
    if (m_handle >= 0) {
        close(m_handle);
        m_handle = -1;
    }
}

}  // namespace quintor::platform
