/*
 * Opens a file for appending and adds records to its end, keeping the reason for the last failure
 * in m_error.
 */
#include "cli/RecordFile.h"

#include <cerrno>
#include <cstring>

bool RecordFile::Open(const std::string& path) {
    m_path = path;
    m_file.reset(std::fopen(path.c_str(), "ab"));
    if (!m_file) {
        m_error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Unbuffered: each fwrite below becomes one write of the whole record.
    std::setvbuf(m_file.get(), nullptr, _IONBF, 0);
    return true;
}

// The record is written exactly as given, with no line end added; a short count from fwrite is a
// failure too.
bool RecordFile::Append(std::string_view record) {
    if (!m_file) {
        m_error = "cannot write to " + m_path + ": the file is not open";
        return false;
    }
    if (std::fwrite(record.data(), 1, record.size(), m_file.get()) != record.size() ||
        std::fflush(m_file.get()) != 0) {
        m_error = "cannot write to " + m_path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
