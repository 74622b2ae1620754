#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace quintor::match {

// A file that match records are appended to. Every record goes out whole, in a single write
// without buffering, so a run stopped by a signal leaves no half record behind.
class RecordFile {
  public:
    // Opens `path` for appending, creating it when it is missing.
    Result<void> Open(const std::string& path);

    bool IsOpen() const { return m_file != nullptr; }

    // Appends `record` to the end of the file. On failure the file may hold a part of it, as
    // after a full disk.
    Result<void> Append(std::string_view record);

    // Drops a last line that has no line end (a record cut short by a crash or a power loss) from
    // the file at `path`, leaving every complete line as it is. Returns whether there was such a
    // line. A missing file is left alone.
    static Result<bool> DropCutShortLine(const std::string& path);

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    std::string m_path;
    std::unique_ptr<std::FILE, Closer> m_file;
};

}  // namespace quintor::match
