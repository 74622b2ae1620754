#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace quintor::platform {

// An open regular file, closed when the object goes. Opening never follows a symbolic link (on
// Windows: a reparse point) in the last path component, never blocks (a FIFO or a device is
// refused, not waited on), refuses anything that is not a regular file, refuses a file that has
// another name as well (a hard link, through which a write would change a file elsewhere), and
// never leaks the descriptor into a started process.
class File {
  public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Opens `path` for writing, creating it (mode 0600) when it is missing. The content stays
    // as it is until ReplaceContent.
    static quintor::Result<File> OpenForWrite(const std::string& path);
    // Opens `path` for reading.
    static quintor::Result<File> OpenForRead(const std::string& path);

    bool IsOpen() const { return m_handle >= 0; }

    // Makes the file hold exactly `bytes`: writes them from its start and cuts off whatever
    // followed. (Cutting a file to zero and writing it anew would, on ext4,
    // start its write-back at close, and a process truncating the file next, like an engine
    // writing its answer, would then wait for the disk.)
    quintor::Result<void> ReplaceContent(std::string_view bytes);

    // Reads up to `maxBytes` bytes from the current position, fewer only at the end of the file.
    quintor::Result<std::string> Read(std::size_t maxBytes);

    void Close();

  private:
    explicit File(std::intptr_t handle) : m_handle(handle) {}

    std::intptr_t m_handle = -1;  // a descriptor on POSIX, a handle on Windows; -1 when closed
};

}  // namespace quintor::platform
