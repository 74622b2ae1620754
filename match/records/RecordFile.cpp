#include "match/records/RecordFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FileSystem.h"

namespace quintor::match {

Result<void> RecordFile::Open(const std::string& path) {
    m_path = path;
    m_file.reset(platform::FileSystem::OpenFile(path, "ab"));
    if (!m_file) {
        return Fail("cannot open " + path + ": " + std::strerror(errno));
    }
    // Unbuffered: each fwrite below becomes one write of the whole record.
    std::setvbuf(m_file.get(), nullptr, _IONBF, 0);
    return Success();
}

Result<void> RecordFile::Append(std::string_view record) {
    if (!m_file) {
        return Fail("cannot write to " + m_path + ": the file is not open");
    }
    if (std::fwrite(record.data(), 1, record.size(), m_file.get()) != record.size() ||
        std::fflush(m_file.get()) != 0) {
        return Fail("cannot write to " + m_path + ": " + std::strerror(errno));
    }
    return Success();
}

Result<bool> RecordFile::DropCutShortLine(const std::string& path) {
    std::ifstream in(platform::FileSystem::NativePath(path), std::ios::binary);
    if (!in) {
        if (errno == ENOENT) {
            return false;
        }
        return Fail("cannot read " + path + ": " + std::strerror(errno));
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    if (text.empty() || text.back() == '\n') {
        return false;
    }
    const std::size_t lastEnd = text.rfind('\n');
    std::error_code ec;
    std::filesystem::resize_file(platform::FileSystem::NativePath(path),
                                 lastEnd == std::string::npos ? 0 : lastEnd + 1, ec);
    if (ec) {
        return Fail("cannot shorten " + path + ": " + ec.message());
    }
    return true;
}

}  // namespace quintor::match
