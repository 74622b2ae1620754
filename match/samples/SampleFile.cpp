#include "match/samples/SampleFile.h"

#include <cerrno>
#include <cstring>

namespace quintor::match {

namespace {

// What is kept in memory before it goes to the file.
constexpr std::size_t kFlushAt = 1 << 16;

}  // namespace

SampleFile::SampleFile() = default;

SampleFile::~SampleFile() {
    (void)Close();
}

Result<void> SampleFile::Open(const SampleSettings& settings) {
    m_settings = settings;
    std::FILE* file = std::fopen(settings.path.c_str(), "ab");
    if (file == nullptr) {
        return Fail(settings.path + ": " + std::strerror(errno));
    }
    m_file = file;
    if (settings.lz4) {
        m_lz4 = std::make_unique<Lz4Frame>();
        if (Result<void> begun = m_lz4->Begin(m_buffer); !begun) {
            m_lz4.reset();
            (void)Close();
            return begun;
        }
    }
    return Success();
}

Result<void> SampleFile::Add(const GameRecord& record) {
    return Write(EncodeSamples(m_settings.format, record,
                               SampleGame(record, m_settings.freq, m_settings.seed)));
}

Result<void> SampleFile::Write(const std::string& bytes) {
    if (bytes.empty()) {
        return Success();
    }
    if (m_lz4) {
        if (Result<void> compressed = m_lz4->Update(bytes, m_buffer); !compressed) {
            return compressed;
        }
    } else {
        m_buffer += bytes;
    }
    return m_buffer.size() >= kFlushAt ? Flush() : Success();
}

Result<void> SampleFile::Flush() {
    const std::size_t size = m_buffer.size();
    const bool written =
        size == 0 || (std::fwrite(m_buffer.data(), 1, size, m_file) == size && std::fflush(m_file) == 0);
    m_buffer.clear();
    return written ? Success() : Fail(m_settings.path + ": " + std::strerror(errno));
}

Result<void> SampleFile::Close() {
    if (m_file == nullptr) {
        return Success();
    }
    Result<void> ended = Success();
    if (m_lz4) {
        ended = m_lz4->End(m_buffer);
        m_lz4.reset();
    }
    Result<void> flushed = Flush();
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!ended) {
        return ended;
    }
    if (!flushed) {
        return flushed;
    }
    return closed ? Success() : Fail(m_settings.path + ": " + std::strerror(errno));
}

}  // namespace quintor::match
