/*
 * Appends lines to a log file that engine processes write to as well, and keeps its size near a
 * cap. Both entry points measure the file on disk under the mutex, since the stream cannot know
 * what other processes added, and both cut through CutLocked.
 */
#include "engine/EngineLog.h"

#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"

namespace quintor::engine {

namespace {

std::string CutMark(std::uintmax_t maxBytes) {
    return "\n[quintor: the log reached its limit of " + std::to_string(maxBytes) +
           " bytes; what came after is dropped]\n";
}

}  // namespace

EngineLog::EngineLog(std::string path, std::uintmax_t maxBytes)
    : m_path(std::move(path)), m_maxBytes(maxBytes) {}

quintor::Result<std::unique_ptr<EngineLog>> EngineLog::Open(const std::string& path,
                                                            std::uintmax_t maxBytes) {
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<EngineLog> log(new EngineLog(path, maxBytes));
    log->m_file.open(platform::FileSystem::NativePath(path), std::ios::binary | std::ios::app);
    if (!log->m_file.is_open()) {
        return quintor::Fail("cannot open the engine log " + path);
    }
    return log;
}

void EngineLog::Write(const std::string& line) {
    std::lock_guard lock(m_mutex);
    if (m_cut) {
        return;
    }
    std::error_code error;
    const std::uintmax_t size =
        std::filesystem::file_size(platform::FileSystem::NativePath(m_path), error);
    // The 1 is the line feed: with a cap of 100 and 95 bytes in the file, a line of 4 still fits
    // and one of 5 brings the cut. If the size cannot be read, the line is written.
    if (!error && size + line.size() + 1 > m_maxBytes) {
        CutLocked();
        return;
    }
    // Flushed at once: the engine's own standard error goes to the same file.
    m_file << line << '\n' << std::flush;
}

void EngineLog::Enforce() {
    std::lock_guard lock(m_mutex);
    std::error_code error;
    const std::filesystem::path path = platform::FileSystem::NativePath(m_path);
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A marked file may be longer than the cap by the mark itself; without this allowance a file
    // cut at the cap would be cut and marked again on every call.
    if (error || size <= m_maxBytes + (m_cut ? CutMark(m_maxBytes).size() : 0)) {
        return;
    }
    m_cut = false;
    CutLocked();
}

void EngineLog::CutLocked() {
    std::error_code error;
    const std::filesystem::path path = platform::FileSystem::NativePath(m_path);
    // Write also cuts when the next line would not fit, with the file still within its cap. It
    // must not be resized then, as resize_file would lengthen it with zero bytes.
    if (std::filesystem::file_size(path, error) > m_maxBytes && !error) {
        std::filesystem::resize_file(path, m_maxBytes, error);
    }
    // The stream appends: the mark lands at the new end.
    m_file << CutMark(m_maxBytes) << std::flush;
    m_cut = true;
}

}  // namespace quintor::engine
