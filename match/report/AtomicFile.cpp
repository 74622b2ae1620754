#include "match/report/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/FileSystem.h"

namespace quintor::match {

namespace AtomicFile {

Result<void> Replace(const std::string& path, std::string_view content) {
    const std::filesystem::path target = platform::FileSystem::NativePath(path);
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return Fail("cannot open " + platform::FileSystem::PathText(temporary) + ": " +
                        std::strerror(errno));
        }
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            return Fail("cannot write to " + platform::FileSystem::PathText(temporary) + ": " +
                        std::strerror(errno));
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    std::error_code probe;
    if (error && std::filesystem::exists(target, probe)) {
        // A system whose rename does not replace a file: the old one goes first, so a reader may
        // find no file for a moment, never a part of one.
        std::filesystem::remove(target, error);
        std::filesystem::rename(temporary, target, error);
    }
    if (error) {
        const std::string why = error.message();
        std::filesystem::remove(temporary, error);
        return Fail("cannot replace " + path + ": " + why);
    }
    return Success();
}

}  // namespace AtomicFile

}  // namespace quintor::match
