#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

// What "untouched" means for a file: its content, size, inode and modification time (to the
// nanosecond), as one text to compare before and after.
inline std::string FileStamp(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}) + "|size " +
           std::to_string(st.st_size) + "|inode " + std::to_string(st.st_ino) + "|mtime " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Writes `content` into `path` and dates the file long ago, so that any later write shows in
// its stamp even within the same second.
inline void PutOldFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
    constexpr timespec kLongAgo{1577836800, 0};
    const timespec times[2] = {kLongAgo, kLongAgo};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}
