#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"

using namespace quintor::platform;

namespace {

namespace fs = std::filesystem;

// What an engine may leave in place of an exchange file: only a plain file stays; anything else
// goes, without touching what a link leads to.
TEST(FileSystemTest, RemoveUnlessPlainFile) {
    ScratchDir dir;
    const std::string target = dir.Path() + "target";
    std::ofstream(target) << "precious";
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        bool stays;
    } cases[] = {
        {"nothing", [](const std::string&) {}, false},
        {"a plain file", [](const std::string& p) { std::ofstream(p) << "7,7"; }, true},
        {"a file its owner may not write",
         [](const std::string& p) {
             std::ofstream(p) << "7,7";
             chmod(p.c_str(), 0400);
         },
         false},
        {"a file its owner may not read",
         [](const std::string& p) {
             std::ofstream(p) << "7,7";
             chmod(p.c_str(), 0200);
         },
         false},
        {"a symbolic link", [&](const std::string& p) { fs::create_symlink(target, p); }, false},
        {"a hard link", [&](const std::string& p) { fs::create_hard_link(target, p); }, false},
        {"a directory",
         [](const std::string& p) {
             fs::create_directory(p);
             std::ofstream(p + "/inner") << "x";
         },
         false},
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path() + "tah.dat";
        c.make(path);
        // What is not a plain file is named, and only that.
        EXPECT_EQ(FileSystem::WhyNotPlainFile(path).empty(),
                  c.stays || std::string(c.what) == "nothing");
        EXPECT_TRUE(FileSystem::RemoveUnlessPlainFile(path));
        EXPECT_EQ(fs::exists(fs::symlink_status(path)), c.stays);
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    EXPECT_EQ(ReadBytes(target), "precious");
}

// RemoveDir takes a link in place of the directory away itself, trailing separator or not, and
// never what it leads to; a directory its owner closed to itself goes with its content.
TEST(FileSystemTest, RemoveDirNeverFollowsALinkInItsPlace) {
    ScratchDir dir;
    const std::string target = dir.Path() + "target";
    fs::create_directory(target);
    std::ofstream(target + "/keep") << "precious";
    fs::create_directory_symlink(target, dir.Path() + "link");
    EXPECT_TRUE(FileSystem::RemoveDir(dir.Path() + "link/"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() + "link")));
    EXPECT_EQ(ReadBytes(target + "/keep"), "precious");

    const std::string closed = dir.Path() + "closed";
    fs::create_directory(closed);
    std::ofstream(closed + "/inner") << "x";
    chmod(closed.c_str(), 0500);
    EXPECT_TRUE(FileSystem::RemoveDir(closed + "/"));
    EXPECT_FALSE(fs::exists(closed));
}

}  // namespace
