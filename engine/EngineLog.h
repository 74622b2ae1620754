#pragma once

#include <fstream>
#include <mutex>
#include <string>

namespace quintor::engine {

// The log of one engine of a tool's run (--engine-log): the engine's standard error goes to its
// file (every process of the engine appends to it), and the referee adds the engine's MESSAGE and
// DEBUG lines. Shared by the threads that run the engine's games; each line is written whole.
class EngineLog {
  public:
    // Appends to `path`, creating it when missing. Good() tells whether it could be opened.
    explicit EngineLog(std::string path);

    bool Good() const { return m_good; }
    const std::string& Path() const { return m_path; }

    // Appends `line` and a line feed.
    void Write(const std::string& line);

  private:
    std::string m_path;
    std::mutex m_mutex;
    std::ofstream m_file;
    bool m_good = false;
};

}  // namespace quintor::engine
