#pragma once

#include <windows.h>

#include <utility>

namespace quintor::platform {

// A handle owned by one object: closed when the object goes, handed on by a move. Null means
// none (INVALID_HANDLE_VALUE is turned into null on the way in).
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle)
        : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }

    HANDLE Get() const { return m_handle; }
    bool Valid() const { return m_handle != nullptr; }
    // Gives the handle up without closing it.
    HANDLE Release() { return std::exchange(m_handle, nullptr); }
    // Closes the handle held (if any) and takes `handle` instead.
    void Reset(HANDLE handle = nullptr) {
        if (m_handle != nullptr && m_handle != handle) {
            CloseHandle(m_handle);
        }
        m_handle = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

  private:
    HANDLE m_handle = nullptr;
};

}  // namespace quintor::platform
