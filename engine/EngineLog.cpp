#include "engine/EngineLog.h"

#include "platform/FileSystem.h"

namespace quintor::engine {

EngineLog::EngineLog(std::string path) : m_path(std::move(path)) {
    m_file.open(platform::FileSystem::NativePath(m_path), std::ios::binary | std::ios::app);
    m_good = m_file.is_open();
}

void EngineLog::Write(const std::string& line) {
    std::lock_guard lock(m_mutex);
    if (m_good) {
        // Flushed at once: the engine's own standard error goes to the same file.
        m_file << line << '\n' << std::flush;
    }
}

}  // namespace quintor::engine
