/*
 * Appends text records to a file and can trim an unfinished tail from one. Open must succeed
 * before Append, which otherwise reports that the file is not open. Append adds no line end of its
 * own, so a record written after a cut-short line would run on in that line; DropCutShortLine
 * removes such a tail, working from the path alone.
 */
#include "match/records/RecordFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/FileSystem.h"

namespace quintor::match {

Result<void> RecordFile::Open(const std::string& path) {
    // Set before the open, so that an Append after a failed Open can still name the file.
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
    // From the end backwards to the last line end, a block at a time: the file may be large.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    std::streamoff keep = 0;  // bytes up to and including the last line end
    char block[4096];
    // A found line end makes keep at least 1, so 0 means none found yet. With 10000 bytes the
    // first block is bytes 5904 to 9999; if the last line end is byte 5999, it is at index 95, i
    // is 96 and keep becomes 6000.
    for (std::streamoff end = size; end > 0 && keep == 0;) {
        const std::streamoff start =
            std::max<std::streamoff>(0, end - static_cast<std::streamoff>(sizeof block));
        in.seekg(start);
        in.read(block, end - start);
        if (!in) {
            return Fail("cannot read " + path + ": " + std::strerror(errno));
        }
        // Only the first block read holds the file's last byte; a line end there means that no
        // line was cut short.
        if (end == size && block[end - start - 1] == '\n') {
            return false;
        }
        for (std::streamoff i = end - start; i > 0; --i) {
            if (block[i - 1] == '\n') {
                keep = start + i;
                break;
            }
        }
        end = start;
    }
    // An empty file has no line to drop. One with bytes but no line end goes on with keep at 0 and
    // is emptied.
    if (size == 0) {
        return false;
    }
    in.close();
    std::error_code ec;
    std::filesystem::resize_file(platform::FileSystem::NativePath(path),
                                 static_cast<std::uintmax_t>(keep), ec);
    if (ec) {
        return Fail("cannot shorten " + path + ": " + ec.message());
    }
    return true;
}

}  // namespace quintor::match
