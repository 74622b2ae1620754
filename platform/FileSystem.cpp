/*
 * Splits UTF-8 paths through std::filesystem; a path ending in a separator yields an empty name.
 */
#include "platform/FileSystem.h"

namespace quintor::platform {

namespace FileSystem {

std::string FileName(const std::string& path) {
    return PathText(NativePath(path).filename());
}

}  // namespace FileSystem

}  // namespace quintor::platform
