#include "platform/File.h"

#include <utility>

namespace quintor::platform {

// The ownership of the descriptor or handle; opening, reading, writing and closing are the OS's
// (posix/File.cpp, win32/File.cpp).

File::File(File&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

File::~File() {
    Close();
}

}  // namespace quintor::platform
