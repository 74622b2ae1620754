#include "platform/FileSearch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScratchDir.h"

using namespace quintor::platform;

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool match;
};

// "*" and "?" only; brackets and backslashes are plain characters; the match is whole and
// case-sensitive, and "?" stands for one character of a UTF-8 name.
TEST(FileSearchTest, WildcardTable) {
    const MatchCase cases[] = {
        {"engine", "engine", true},
        {"engine", "Engine", false},
        {"eng*", "engine", true},
        {"eng*", "eng", true},
        {"*", "", true},
        {"?", "", false},
        {"e?gine", "engine", true},
        {"e?gine", "egine", false},
        {"*.exe", "a.exe", true},
        {"*.exe", "a.exe.bak", false},
        {"*a*b", "xaxxab", true},
        {"*a*b", "xaxxa", false},
        {"a*b*c", "abbbcbc", true},
        {"[ab]", "a", false},
        {"[ab]", "[ab]", true},
        {"a\\*", "a\\x", true},
        {"**", "anything", true},
        {"*?", "", false},
        // "?" and "*" take whole UTF-8 characters
        {"motor-?lu?ou?k?", "motor-Žluťoučký", true},
        {"?", "Ž", true},
        {"??", "Ž", false},
        {"*??", "€", false},  // three bytes, one character
        {"*?", "€", true},
        {"*ý", "motor-Žluťoučký", true},
        {"?\xff", "\xff\xff", true},  // not UTF-8: byte by byte
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(FileSearch::WildcardMatch(c.pattern, c.name), c.match)
            << c.pattern << " ~ " << c.name;
    }
}

class FindFirstMatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"brain-b", "brain-a", "brain-c.sh", ".brain-hidden", "other"}) {
            std::ofstream(dir.Path() + name) << "x";
        }
        std::filesystem::create_directory(dir.Path() + "brain-0dir");
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_oldCwd); }

    ScratchDir dir;

  private:
    std::filesystem::path m_oldCwd;
};

// The first match in byte order, made absolute from the current directory; names that match
// nothing, an empty name and a name ending in a separator give nothing.
TEST_F(FindFirstMatchTest, FirstSortedMatchAbsolute) {
    const std::string d = dir.Path();
    EXPECT_EQ(FileSearch::FindFirstMatch("brain-?"), d + "brain-a");
    EXPECT_EQ(FileSearch::FindFirstMatch("brain-*.sh"), d + "brain-c.sh");
    EXPECT_EQ(FileSearch::FindFirstMatch("other"), d + "other");
    EXPECT_EQ(FileSearch::FindFirstMatch("./sub/../other"), d + "other");
    EXPECT_EQ(FileSearch::FindFirstMatch(d + "b*-b"), d + "brain-b");
    // A directory is an entry like any other: the launch is what refuses it.
    EXPECT_EQ(FileSearch::FindFirstMatch("brain*"), d + "brain-0dir");
    // Hidden names need a pattern that starts with a dot.
    EXPECT_EQ(FileSearch::FindFirstMatch("*hidden"), "");
    EXPECT_EQ(FileSearch::FindFirstMatch(".*hidden"), d + ".brain-hidden");
    for (const char* none : {"", "missing", "zz*", "brain-0dir/", "nodir/brain-a", ".", ".."}) {
        EXPECT_EQ(FileSearch::FindFirstMatch(none), "") << none;
    }
}

}  // namespace
