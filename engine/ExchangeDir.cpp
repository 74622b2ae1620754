#include "engine/ExchangeDir.h"

#include "platform/FileSystem.h"
#include "platform/System.h"

namespace {
constexpr const char* kGameDirPrefix = "game-";
}

namespace ExchangeDir {

std::string Fetch(const std::string& appName) {
    const std::string dir =
        FileSystem::TempDir() + '/' + appName + '-' + std::to_string(System::UserId()) + '/';
    FileSystem::MakePrivateDir(dir);
    return dir;
}

bool IsSafe(const std::string& dir) {
    return FileSystem::IsPrivateDir(dir);
}

std::string MakeGameDir(const std::string& parent) {
    return FileSystem::MakeUniqueDir(parent, kGameDirPrefix);
}

}  // namespace ExchangeDir
