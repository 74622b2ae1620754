// The Win32 side of the file layer: exchange files, private directories, clean-up and the
// engine file search.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: sddl.h needs its types.
#include <sddl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/FileSearch.h"
#include "platform/FileSystem.h"
#include "platform/win32/WideText.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"

using namespace quintor::platform;

namespace {

std::wstring W(const std::string& path) {
    return WideText::Path(path);
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Makes `link` a symbolic link to `target`; false when the system made none. Windows makes
// them only with the privilege or in developer mode; Wine 8 reports success and makes nothing.
bool MakeSymbolicLink(const std::string& link, const std::string& target, DWORD flags = 0) {
    return CreateSymbolicLinkW(W(link).c_str(), W(target).c_str(), flags) &&
           GetFileAttributesW(W(link).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A directory created with the security descriptor `sddl` (empty: the default one).
bool MakeDir(const std::string& path, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (sddl != nullptr && !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                               sddl, SDDL_REVISION_1, &sd, nullptr)) {
        return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, sd, FALSE};
    const bool made = CreateDirectoryW(W(path).c_str(), sd != nullptr ? &attributes : nullptr);
    LocalFree(sd);
    return made;
}

// Opening for writing keeps the content; replacing leaves exactly the new bytes; reading stops
// at the asked size or the end. Bytes stay bytes: no text mode anywhere.
TEST(FileWin32Test, ReplaceContentAndReadUpTo) {
    ScratchDir dir;
    const std::string path = dir.Path() + "tah.dat";
    std::ofstream(path, std::ios::binary) << "a much longer old content";
    quintor::Result<File> opened = File::OpenForWrite(path);
    ASSERT_TRUE(opened) << opened.Message();
    File& w = *opened;
    for (const std::string& bytes :
         {std::string("x"), std::string("0123456789\r\n"), std::string("a\0\n", 3)}) {
        EXPECT_TRUE(w.ReplaceContent(bytes).Ok());
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    w.Close();
    quintor::Result<File> r = File::OpenForRead(path);
    ASSERT_TRUE(r);
    quintor::Result<std::string> got = r->Read(2);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, std::string("a\0", 2));
    got = r->Read(10);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "\n");
    EXPECT_FALSE(File::OpenForRead(dir.Path() + "missing").Ok());
}

// A hard link, a directory and (where the system makes one) a symbolic link are refused for
// reading and writing; the file a link leads to stays untouched.
TEST(FileWin32Test, RefusesEverythingButRegularFiles) {
    ScratchDir dir;
    const std::string victim = dir.Path() + "victim";
    std::ofstream(victim) << "precious";
    const std::string hard = dir.Path() + "hard";
    ASSERT_TRUE(CreateHardLinkW(W(hard).c_str(), W(victim).c_str(), nullptr));
    const std::string sub = dir.Path() + "sub";
    ASSERT_TRUE(MakeDir(sub, nullptr));
    std::vector<std::string> refused = {hard, sub};
    const std::string link = dir.Path() + "link";
    if (MakeSymbolicLink(link, victim)) {
        refused.push_back(link);
    }
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(File::OpenForWrite(path).Ok());
        EXPECT_FALSE(File::OpenForRead(path).Ok());
    }
    EXPECT_EQ(ReadBytes(victim), "precious");
    if (refused.size() < 3) {
        GTEST_SKIP() << "this system makes no symbolic links: that case is left out";
    }
}

// Private directories: made for this user alone inside the user's own temporary directory; a
// directory others may enter and a link to a private directory are not private.
TEST(FileSystemWin32Test, PrivateDirectories) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    std::wstring expected = temp;
    expected.pop_back();  // the trailing backslash
    EXPECT_EQ(FileSystem::TempDir(), WideText::ToUtf8(expected));

    ScratchDir dir;
    ASSERT_FALSE(dir.Path().empty());
    EXPECT_TRUE(FileSystem::IsPrivateDir(dir.Path()));
    const std::string made = dir.Path() + "quintor-1000/";
    EXPECT_TRUE(FileSystem::MakePrivateDir(made).Ok());
    EXPECT_TRUE(FileSystem::MakePrivateDir(made).Ok()) << "twice is fine";
    EXPECT_TRUE(FileSystem::IsPrivateDir(made));
    const std::string open = dir.Path() + "open";
    ASSERT_TRUE(MakeDir(open, L"D:P(A;OICI;FA;;;WD)"));  // everyone may do anything
    EXPECT_FALSE(FileSystem::IsPrivateDir(open));
    const std::string link = dir.Path() + "link";
    if (MakeSymbolicLink(link, made, SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        EXPECT_FALSE(FileSystem::IsPrivateDir(link));
    }
    const std::string file = dir.Path() + "file";
    std::ofstream(file) << "x";
    EXPECT_FALSE(FileSystem::MakePrivateDir(file).Ok());
    EXPECT_FALSE(FileSystem::IsPrivateDir(file));
}

// What an engine may leave in place of an exchange file: only a plain file stays; anything
// else goes, without touching what a link leads to.
TEST(FileSystemWin32Test, RemoveUnlessPlainFile) {
    ScratchDir dir;
    const std::string target = dir.Path() + "target";
    std::ofstream(target) << "precious";
    const std::string path = dir.Path() + "tah.dat";
    const struct {
        const char* what;
        bool (*make)(const std::string& path, const std::string& target);
        bool stays;
    } cases[] = {
        {"nothing", [](const std::string&, const std::string&) { return true; }, false},
        {"a plain file",
         [](const std::string& p, const std::string&) {
             return static_cast<bool>(std::ofstream(p) << "7,7");
         },
         true},
        {"a read-only file",
         [](const std::string& p, const std::string&) {
             std::ofstream(p) << "7,7";
             return SetFileAttributesW(W(p).c_str(), FILE_ATTRIBUTE_READONLY) != 0;
         },
         false},
        {"a hard link",
         [](const std::string& p, const std::string& t) {
             return CreateHardLinkW(W(p).c_str(), W(t).c_str(), nullptr) != 0;
         },
         false},
        {"a directory",
         [](const std::string& p, const std::string&) {
             return MakeDir(p, nullptr) && static_cast<bool>(std::ofstream(p + "/inner") << "x");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make(path, target));
        EXPECT_TRUE(FileSystem::RemoveUnlessPlainFile(path));
        EXPECT_EQ(Exists(path), c.stays);
        DeleteFileW(W(path).c_str());
    }
    EXPECT_EQ(ReadBytes(target), "precious");
    EXPECT_TRUE(FileSystem::RemoveDir(dir.Path()));
    EXPECT_FALSE(Exists(dir.Path()));
}

class FindFirstMatchWin32Test : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"Brain-B.exe", "brain-a.exe", "page.html", ".brain-hidden",
                                 "motor-\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.exe"}) {
            std::ofstream(std::filesystem::path(W(dir.Path() + name))) << "x";
        }
        GetCurrentDirectoryW(MAX_PATH, m_oldCwd);
        SetCurrentDirectoryW(W(dir.Path()).c_str());
    }
    void TearDown() override { SetCurrentDirectoryW(m_oldCwd); }

    std::string Full(const std::string& name) const {
        return WideText::ToUtf8(W(dir.Path() + name));
    }

    ScratchDir dir;

  private:
    wchar_t m_oldCwd[MAX_PATH] = {};
};

// Letters match regardless of case, Czech ones included; the first match is the first in byte
// order of the names, as on Linux ("Brain-B" before "brain-a"); a relative name is made
// absolute; the 8.3 short name of "page.html" never makes "*.htm" match.
TEST_F(FindFirstMatchWin32Test, CaseInsensitiveSortedLongNamesOnly) {
    EXPECT_EQ(FileSearch::FindFirstMatch("brain-*"), Full("Brain-B.exe"));
    EXPECT_EQ(FileSearch::FindFirstMatch("BRAIN-A.*"), Full("brain-a.exe"));
    EXPECT_EQ(FileSearch::FindFirstMatch("MOTOR-\xC5\xBD*"),
              Full("motor-\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.exe"));
    EXPECT_EQ(FileSearch::FindFirstMatch("motor-\xC5\xBElu?ou?k?.exe"),
              Full("motor-\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.exe"));
    EXPECT_EQ(FileSearch::FindFirstMatch(".\\sub\\..\\page.html"), Full("page.html"));
    EXPECT_EQ(FileSearch::FindFirstMatch(dir.Path() + "p*.html"), Full("page.html"));
    EXPECT_EQ(FileSearch::FindFirstMatch("*.htm"), "");
    EXPECT_EQ(FileSearch::FindFirstMatch("*hidden"), "");
    EXPECT_EQ(FileSearch::FindFirstMatch(".*hidden"), Full(".brain-hidden"));
    for (const char* none : {"", "missing", "zz*", "sub\\", "nodir\\brain-a.exe", ".", ".."}) {
        EXPECT_EQ(FileSearch::FindFirstMatch(none), "") << none;
    }
}

}  // namespace
