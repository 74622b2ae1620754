#include "platform/FileLock.h"

#include <utility>

namespace quintor::platform {

// The ownership of the descriptor or handle; taking and letting go of the lock are the OS's
// (posix/FileLock.cpp, win32/FileLock.cpp).

FileLock::FileLock(FileLock&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    Release();
}

}  // namespace quintor::platform
