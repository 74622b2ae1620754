#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace quintor::match {

// A file that match records are appended to. Every record goes out whole, in a single write
// without buffering, so a run stopped by a signal leaves no half record behind.
class RecordFile {
  public:
    // Opens `path` for appending, creating it when it is missing. False on failure; Error()
    // then says why.
    bool Open(const std::string& path);

    bool IsOpen() const { return m_file != nullptr; }

    // Appends `record` to the end of the file. False on failure (the file may then hold a part of
    // it, as after a full disk); Error() then says why.
    bool Append(std::string_view record);

    const std::string& Error() const { return m_error; }

    // Drops a last line that has no line end (a record cut short by a crash or a power loss) from
    // the file at `path`, leaving every complete line as it is. Returns false on failure with
    // `error` set; `dropped` says whether there was such a line. A missing file is left alone.
    static bool DropCutShortLine(const std::string& path, bool& dropped, std::string& error);

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    std::string m_path;
    std::unique_ptr<std::FILE, Closer> m_file;
    std::string m_error;
};

}  // namespace quintor::match
