#include "platform/FileLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/System.h"

namespace quintor::platform {

namespace {

// Created as any record file would be (the umask decides); never blocking on a FIFO, never
// handed to a started process.
constexpr int kOpenFlags = O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t kNewFileMode = 0666;

}  // namespace

quintor::Result<FileLock> FileLock::Take(const std::string& path) {
    const int fd = open(path.c_str(), kOpenFlags, kNewFileMode);
    if (fd < 0) {
        return System::LastError();
    }
    // flock, not fcntl: a lock of the open file itself, so that no other descriptor of this
    // process (the record file's own) can drop it by being closed.
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? quintor::Fail(kHeldElsewhere)
                                    : quintor::Fail(System::ErrorText(error));
    }
    return FileLock(fd);
}

void FileLock::Release() {
    if (m_handle >= 0) {
        close(static_cast<int>(m_handle));  // closing the last descriptor of the file drops it
        m_handle = -1;
    }
}

}  // namespace quintor::platform
