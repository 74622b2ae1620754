#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "base/Result.h"

namespace quintor::engine {

// The log of one engine of a tool's run (--engine-log): the engine's standard error goes to its
// file (every process of the engine appends to it), and the referee adds the engine's MESSAGE and
// DEBUG lines, the answers it gave to commands it rejected and, when asked, every line of the
// protocol. Shared by the threads that run the engine's games; each line is written whole.
//
// The file is capped: the referee's lines stop at the cap, and Enforce cuts back what the
// engine's standard error wrote past it. The cut is marked by one line at the end.
class EngineLog {
  public:
    // The default cap of a log, in bytes.
    static constexpr std::uintmax_t kDefaultMaxBytes = 10 * 1024 * 1024;

    // Opens `path` for appending, creating the file when missing (not its directory), capped at
    // `maxBytes`.
    static quintor::Result<std::unique_ptr<EngineLog>> Open(const std::string& path,
                                                            std::uintmax_t maxBytes);

    const std::string& Path() const { return m_path; }

    // Appends `line` and a line feed; once the file has reached its cap, nothing (the cut is
    // marked instead, once).
    void Write(const std::string& line);

    // Cuts the file back to its cap when the engines' standard error took it past, and marks the
    // cut. Called after every move: a process may overshoot the cap by what it writes during
    // one move, never for longer.
    void Enforce();

  private:
    EngineLog(std::string path, std::uintmax_t maxBytes);
    // @pre m_mutex is held
    void CutLocked();

    std::string m_path;
    std::uintmax_t m_maxBytes;
    std::mutex m_mutex;
    std::ofstream m_file;
    bool m_cut = false;  // the mark is written
};

}  // namespace quintor::engine
