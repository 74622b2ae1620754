/*
 * Creates, examines, lists and removes directories and files by path. The checks use lstat on a
 * path stripped of trailing separators, so a symbolic link is judged as a link and not as its
 * target. The WhyNot functions return a phrase that completes a sentence about the name, and an
 * empty string when there is no objection; RemoveUnlessPlainFile decides by such an answer what to
 * delete.
 */
#include "platform/FileSystem.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/System.h"

namespace quintor::platform {

namespace {

constexpr const char* kDefaultTempDir = "/tmp";
constexpr mode_t kPrivateDirMode = 0700;
// Any permission for group or others, so 0750 is refused: 0750 & 077 is 050.
constexpr mode_t kOthersBits = 077;

// `path` without trailing separators (but "/" stays "/"). Needed before lstat: a trailing
// separator makes the call follow a symbolic link.
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
constexpr mode_t kPermissionBits = 07777;

std::string Mode(mode_t mode) {
    char text[8];
    // At least three octal digits after the 0: 0755 gives "0755", and a sticky 01777 gives
    // "01777". Both fit the buffer with its terminator.
    std::snprintf(text, sizeof text, "0%03o", static_cast<unsigned>(mode & kPermissionBits));
    return text;
}

// What a name that lstat could not examine is, in words; empty when it names nothing.
std::string Unexamined(int error) {
    return error == ENOENT ? std::string() : "cannot be examined: " + System::ErrorText(error);
}

}  // namespace

namespace FileSystem {

std::string TempDir() {
    const char* env = getenv("TMPDIR");
    // A relative TMPDIR would depend on the working directory, so it is ignored like an unset one.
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
    // An existing directory is enough here, whatever its owner or mode, and stat accepts a link to
    // one. Callers that need privacy must also ask IsPrivateDir or WhyNotPrivateDir.
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return quintor::Success();
    }
    return quintor::Fail(System::ErrorText(ENOTDIR));
}

// Looks at the bits of group and others but not at the owner's: a directory of mode 0500 passes
// here, while WhyNotPrivateDir reports it as closed to its owner.
bool IsPrivateDir(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(WithoutTrailingSeparators(path).c_str(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & kOthersBits) == 0;
}

std::string WhyNotPrivateDir(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(WithoutTrailingSeparators(path).c_str(), &st) != 0) {
        // An empty path never reaches lstat, so errno would be left over from some earlier call;
        // ENOENT stands in for it and gives "is missing".
        const std::string why = Unexamined(path.empty() ? ENOENT : errno);
        return why.empty() ? "is missing" : why;
    }
    if (S_ISLNK(st.st_mode)) {
        return "is a symbolic link";
    }
    if (!S_ISDIR(st.st_mode)) {
        return "is not a directory";
    }
    if (st.st_uid != geteuid()) {
        return "belongs to user " + std::to_string(st.st_uid);
    }
    if ((st.st_mode & kOthersBits) != 0) {
        return "is open to others (mode " + Mode(st.st_mode) + ")";
    }
    if ((st.st_mode & kPrivateDirMode) != kPrivateDirMode) {
        return "is closed to its owner (mode " + Mode(st.st_mode) + ")";
    }
    return {};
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
    // A directory that cannot be opened yields an empty list, the same as an empty one. The order
    // of the names is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

quintor::Result<std::string> MakeUniqueDir(const std::string& parent, const std::string& prefix) {
    // The prefix is joined on directly, so `parent` must bring its own trailing separator. mkdtemp
    // overwrites the six X's in place, hence the writable copy, and creates the directory with
    // mode 0700.
    std::string pattern = parent + prefix + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        return System::LastError();
    }
    return std::string(buf.data()) + '/';
}

// Empty both for a plain file and for a name that does not exist, so a caller that needs the file
// to be there must check that separately.
std::string WhyNotPlainFile(const std::string& name) {
    struct stat st {};
    if (lstat(WithoutTrailingSeparators(name).c_str(), &st) != 0) {
        return Unexamined(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        return "is a symbolic link";
    }
    if (S_ISDIR(st.st_mode)) {
        return "is a directory";
    }
    if (S_ISFIFO(st.st_mode)) {
        return "is a FIFO";
    }
    if (!S_ISREG(st.st_mode)) {
        return "is not a regular file";
    }
    // With a second hard link, writing through this name would change the file under the other one
    // too.
    if (st.st_nlink != 1) {
        return "is a second name of another file";
    }
    if ((st.st_mode & kOwnerReadWrite) != kOwnerReadWrite) {
        return "may not be read and written by its owner (mode " + Mode(st.st_mode) + ")";
    }
    return {};
}

// True means that the name is now free or holds a plain file. Anything else is deleted, a
// directory with all its content, and so is a regular file its owner may not both read and write.
bool RemoveUnlessPlainFile(const std::string& name) {
    const std::string path = WithoutTrailingSeparators(name);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        // Nothing there is success; a name that cannot be examined is a failure, and nothing is
        // removed.
        return errno == ENOENT;
    }
    if (WhyNotPlainFile(path).empty()) {
        return true;
    }
    std::error_code error;
    // remove_all removes a symbolic link itself and never descends through one.
    std::filesystem::remove_all(path, error);
    return !error;
}

bool RemoveDir(const std::string& path) {
    // Without its trailing separator, a link in place of the directory is removed, not followed.
    const std::string dir = WithoutTrailingSeparators(path);
    struct stat st {};
    if (lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & kPrivateDirMode) != kPrivateDirMode) {
        // Emptying a directory takes all three owner bits: 0500 becomes 0700. Only this top
        // directory is reopened, not those below it. A failed chmod is not reported here, but
        // shows up if the removal then fails.
        chmod(dir.c_str(), st.st_mode | kPrivateDirMode);  // its owner closed it: open it again
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    // A directory that is already missing is no error for remove_all, so the answer is true.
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
