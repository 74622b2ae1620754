#include "platform/FileSystem.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/System.h"

namespace quintor::platform {

namespace {

constexpr const char* kDefaultTempDir = "/tmp";
constexpr mode_t kPrivateDirMode = 0700;
constexpr mode_t kOthersBits = 077;

// `path` without trailing separators (but "/" stays "/"). Needed before lstat: a trailing
// separator makes the call follow a symbolic link.
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

namespace FileSystem {

std::string TempDir() {
    const char* env = getenv("TMPDIR");
    if (env == nullptr || env[0] != '/') {
        return kDefaultTempDir;
    }
    return WithoutTrailingSeparators(env);
}

quintor::Result<void> MakePrivateDir(const std::string& path) {
    const std::string dir = WithoutTrailingSeparators(path);
    if (mkdir(dir.c_str(), kPrivateDirMode) == 0) {
        return quintor::Success();
    }
    if (errno != EEXIST) {
        return System::LastError();
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return quintor::Success();
    }
    return quintor::Fail(System::ErrorText(ENOTDIR));
}

bool IsPrivateDir(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(WithoutTrailingSeparators(path).c_str(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & kOthersBits) == 0;
}

bool IsOwnDir(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(WithoutTrailingSeparators(path).c_str(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

quintor::Result<std::string> MakeUniqueDir(const std::string& parent, const std::string& prefix) {
    std::string pattern = parent + prefix + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        return System::LastError();
    }
    return std::string(buf.data()) + '/';
}

bool RemoveUnlessPlainFile(const std::string& name) {
    const std::string path = WithoutTrailingSeparators(name);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return errno == ENOENT;
    }
    constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
    if (S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        (st.st_mode & kOwnerReadWrite) == kOwnerReadWrite) {
        return true;
    }
    std::error_code error;
    // remove_all removes a symbolic link itself and never descends through one.
    std::filesystem::remove_all(path, error);
    return !error;
}

bool RemoveDir(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
}

std::filesystem::path NativePath(const std::string& path) {
    return std::filesystem::path(path);
}

std::string PathText(const std::filesystem::path& path) {
    return path.string();
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

}  // namespace FileSystem

}  // namespace quintor::platform
