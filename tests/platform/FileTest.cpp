#include "platform/File.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"

using namespace quintor::platform;

namespace {

// Opening for writing keeps the content; replacing leaves exactly the new bytes, whether the old
// content was longer, shorter or as long. Reading stops at the asked size or the end.
TEST(FileTest, ReplaceContentAndReadUpTo) {
    ScratchDir dir;
    const std::string path = dir.Path() + "f";
    std::ofstream(path) << "a much longer old content";
    quintor::Result<File> opened = File::OpenForWrite(path);
    ASSERT_TRUE(opened) << opened.Message();
    File& w = *opened;
    EXPECT_EQ(ReadBytes(path), "a much longer old content");
    for (const std::string bytes : {"0123456789", "xy", "ab", "longer than before"}) {
        EXPECT_TRUE(w.ReplaceContent(bytes).Ok());
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    EXPECT_TRUE(w.ReplaceContent(std::string("ab\0c", 4)).Ok());
    w.Close();
    EXPECT_EQ(ReadBytes(path), std::string("ab\0c", 4));

    quintor::Result<File> r = File::OpenForRead(path);
    ASSERT_TRUE(r);
    quintor::Result<std::string> got = r->Read(3);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, std::string("ab\0", 3));  // a NUL byte is data like any other
    got = r->Read(10);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "c");

    struct stat st {};
    ASSERT_EQ(stat((dir.Path() + "new").c_str(), &st), -1);
    ASSERT_TRUE(File::OpenForWrite(dir.Path() + "new").Ok());
    ASSERT_EQ(stat((dir.Path() + "new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Links (symbolic or hard), directories, FIFOs and missing files are refused at once, for reading
// and for writing, and the target of a link is left untouched.
TEST(FileTest, RefusesEverythingButRegularFiles) {
    ScratchDir dir;
    const std::string victim = dir.Path() + "victim";
    std::ofstream(victim) << "precious";
    const std::string link = dir.Path() + "link";
    std::filesystem::create_symlink(victim, link);
    const std::string dangling = dir.Path() + "dangling";
    std::filesystem::create_symlink(dir.Path() + "nothing", dangling);
    const std::string hard = dir.Path() + "hard";  // a second name of the victim
    ASSERT_EQ(::link(victim.c_str(), hard.c_str()), 0);
    const std::string fifo = dir.Path() + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sub = dir.Path() + "sub";
    std::filesystem::create_directory(sub);

    for (const std::string& path : {link, dangling, hard, fifo, sub}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(File::OpenForWrite(path).Ok());
        EXPECT_FALSE(File::OpenForRead(path).Ok());
    }
    EXPECT_FALSE(File::OpenForRead(dir.Path() + "missing").Ok());
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "nothing"));
}

}  // namespace
