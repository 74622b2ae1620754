#pragma once

#include <cstdint>
#include <string>

#include "base/Result.h"

namespace quintor::platform {

// An exclusive lock on a file, held while the object lives (and dropped by the system when the
// process ends, however it ends). It is advisory: it keeps out only those who ask for it, and it
// never stops this or another process from reading or writing the file. Taking it never waits:
// a lock held elsewhere is refused at once. (POSIX: flock on the whole file; Windows: LockFileEx
// on one byte far beyond any data, so that the lock, mandatory there, blocks no write.)
class FileLock {
  public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // What Take's failure says when another holder has the lock.
    static constexpr const char* kHeldElsewhere = "another process holds its lock";

    // Locks the file at `path`, creating it empty when it is missing (its content is never
    // touched). Fails with kHeldElsewhere when another open of the file holds the lock, in this
    // process or another, or with the system's reason when the file cannot be opened.
    static quintor::Result<FileLock> Take(const std::string& path);

    bool IsHeld() const { return m_handle >= 0; }

    // Lets the lock go now.
    void Release();

  private:
    explicit FileLock(std::intptr_t handle) : m_handle(handle) {}

    std::intptr_t m_handle = -1;  // a descriptor on POSIX, a handle on Windows; -1 when not held
};

}  // namespace quintor::platform
