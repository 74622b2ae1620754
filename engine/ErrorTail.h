#pragma once

#include <cstdint>
#include <string>

#include "engine/EngineLog.h"

namespace quintor::engine {

// The standard error of an engine's process, caught in a file of its own (in a private
// directory) so that a failure's reason can quote its last lines; what comes is passed on to the
// engine's log, when there is one, after every exchange.
class ErrorTail {
  public:
    // The last lines quoted, and the bytes kept to find them in.
    static constexpr int kLines = 3;
    static constexpr std::size_t kKeptBytes = 2048;

    // `path`: the file the process's standard error is appended to; `log`: where it is passed
    // on (null: nowhere). The log must outlive this.
    ErrorTail(std::string path, EngineLog* log) : m_path(std::move(path)), m_log(log) {}

    const std::string& Path() const { return m_path; }

    // A new process: what the last one wrote is forgotten, and the file emptied.
    void Restart();
    // Takes what the process wrote since the last call: keeps its end, passes it on to the log.
    // `ended`: the process has ended, so the file can be emptied without losing a byte.
    void Collect(bool ended);

    // The last lines kept as a part of a reason: `; its standard error ended with: "..." "..."`;
    // empty when it wrote nothing.
    std::string Quote() const;

  private:
    std::string m_path;
    EngineLog* m_log;
    std::uintmax_t m_read = 0;  // bytes of the file taken so far
    std::string m_kept;         // the last kKeptBytes it wrote
};

}  // namespace quintor::engine
