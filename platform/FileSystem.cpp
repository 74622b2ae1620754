#include "platform/FileSystem.h"

namespace FileSystem {

std::string FileName(const std::string& path) {
    return PathText(NativePath(path).filename());
}

}  // namespace FileSystem
