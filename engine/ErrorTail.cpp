#include "engine/ErrorTail.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/FailureReason.h"
#include "platform/FileSystem.h"

namespace quintor::engine {

namespace {

// A file kept growing past this is emptied even while its process runs: a chatty engine must not
// fill the disk when no log takes what it writes.
constexpr std::uintmax_t kEmptiedAt = 1024 * 1024;

}  // namespace

void ErrorTail::Restart() {
    m_kept.clear();
    std::error_code error;
    const std::filesystem::path path = platform::FileSystem::NativePath(m_path);
    std::filesystem::resize_file(path, 0, error);
    m_read = 0;
    if (error) {
        // What could not be emptied is skipped: it is the last process's.
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        m_read = error ? 0 : size;
    }
}

void ErrorTail::Collect(bool ended) {
    const std::filesystem::path path = platform::FileSystem::NativePath(m_path);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size <= m_read) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // Without a log only the end is wanted.
    std::uintmax_t from = m_read;
    if (m_log == nullptr && size - from > kKeptBytes) {
        from = size - kKeptBytes;
    }
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<char> chunk(64 * 1024);
    std::string pending;  // a line not ended yet, for the log
    while (in && from < size) {
        in.read(chunk.data(),
                static_cast<std::streamsize>(std::min<std::uintmax_t>(chunk.size(), size - from)));
        const std::string bytes(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (bytes.empty()) {
            break;
        }
        from += bytes.size();
        m_kept += bytes;
        if (m_kept.size() > kKeptBytes) {
            m_kept.erase(0, m_kept.size() - kKeptBytes);
        }
        if (m_log != nullptr) {
            pending += bytes;
            const std::size_t end = pending.rfind('\n');
            if (end != std::string::npos) {
                m_log->Write(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
    }
    if (m_log != nullptr && !pending.empty()) {
        m_log->Write(pending);
    }
    m_read = from;
    if (ended || m_read > kEmptiedAt) {
        // Where the file cannot be emptied (a system that refuses while the process holds it),
        // it is read on from where it was.
        std::filesystem::resize_file(path, 0, error);
        if (!error) {
            m_read = 0;
        }
    }
}

std::string ErrorTail::Quote() const {
    std::vector<std::string> lines;
    std::size_t end = m_kept.size();
    while (end > 0 && static_cast<int>(lines.size()) < kLines) {
        const std::size_t start = m_kept.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        std::string line = m_kept.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.insert(lines.begin(), std::move(line));
        }
        if (start == std::string::npos) {
            break;
        }
        end = start;
    }
    if (lines.empty()) {
        return {};
    }
    std::string quote = "; its standard error ended with:";
    for (const std::string& line : lines) {
        quote += " " + FailureReason::Quoted(line);
    }
    return quote;
}

}  // namespace quintor::engine
