/*
 * Follows a growing file by comparing its size with the bytes of complete lines already taken, and
 * opens a reader at that place only when they differ. The place moves forward only when a Poll
 * gets through without a read error; after a failure the next Poll starts from the old one.
 */
#include "match/records/RecordFollower.h"

#include <filesystem>

#include "platform/FileSystem.h"

namespace quintor::match {

Result<void> RecordFollower::Poll(const std::function<void(RecordReader::Entry& entry)>& onEntry,
                                  const std::function<void(const Error& bad)>& onBadLine,
                                  int maxLines) {
    std::error_code error;
    const std::uintmax_t size =
        std::filesystem::file_size(platform::FileSystem::NativePath(m_path), error);
    if (error) {
        return Success();  // not made yet (or gone for a moment)
    }
    // With 500 bytes taken and 200 found, the place goes back to 0 and this same Poll reads the
    // file from its start.
    if (size < m_read.wholeSize) {
        m_read = {};
        ++m_restarts;
    }
    if (size == m_read.wholeSize) {
        return Success();
    }
    Result<RecordReader::Reader> reader = RecordReader::Reader::OpenAfter(m_path, m_read);
    if (!reader) {
        return reader.Failure();
    }
    RecordReader::Entry entry;
    Error bad;
    for (int read = 0; read < maxLines; ++read) {
        const Result<RecordReader::Reader::Line> line = reader->Next(entry, bad);
        if (!line) {
            return line.Failure();
        }
        if (*line == RecordReader::Reader::Line::End) {
            break;
        }
        if (*line == RecordReader::Reader::Line::Record) {
            onEntry(entry);
        } else {
            onBadLine(bad);
        }
    }
    m_read = reader->Done();
    m_read.cutShort = false;  // the line still being written is read again next time
    return Success();
}

}  // namespace quintor::match
