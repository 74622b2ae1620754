#include "engine/ExchangeDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "tests/support/ScratchDir.h"

using namespace quintor::platform;
using namespace quintor::engine;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Points $TMPDIR at a scratch directory for the duration of a test.
class ExchangeDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* old = getenv("TMPDIR")) {
            m_old = old;
        }
        setenv("TMPDIR", tmp.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_old) {
            setenv("TMPDIR", m_old->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

    ScratchDir tmp;

  private:
    std::optional<std::string> m_old;
};

// "<tmp>/<app>-<uid>/", created private, found again on the next call.
TEST_F(ExchangeDirTest, FetchCreatesPrivateDirPerUser) {
    const std::string expected = tmp.Path() + "quintor-" + std::to_string(geteuid()) + "/";
    const std::string dir = ExchangeDir::Fetch("quintor");
    EXPECT_EQ(dir, expected);
    EXPECT_EQ(ModeOf(dir), 0700u);
    EXPECT_TRUE(ExchangeDir::IsSafe(dir));
    EXPECT_EQ(ExchangeDir::Fetch("quintor"), dir);
}

// What another local user could prepare in a shared temporary directory is refused: a link to a
// directory, a directory open to others or owned by someone else, and a plain file.
TEST_F(ExchangeDirTest, UnsafeDirectoriesAreRefused) {
    const std::string real = tmp.Path() + "real";
    std::filesystem::create_directory(real);
    chmod(real.c_str(), 0700);
    ASSERT_TRUE(ExchangeDir::IsSafe(real + "/"));
    ASSERT_TRUE(ExchangeDir::IsSafe(real));

    const std::string link = tmp.Path() + "link";
    std::filesystem::create_directory_symlink(real, link);
    EXPECT_FALSE(ExchangeDir::IsSafe(link + "/"));
    EXPECT_FALSE(ExchangeDir::IsSafe(link));

    for (const mode_t open : {0750, 0705, 0701, 0777}) {
        const std::string dir = tmp.Path() + "open" + std::to_string(open) + "/";
        std::filesystem::create_directory(dir);
        chmod(dir.c_str(), open);
        EXPECT_FALSE(ExchangeDir::IsSafe(dir)) << std::oct << open;
    }

    const std::string file = tmp.Path() + "file";
    std::ofstream(file) << "";
    chmod(file.c_str(), 0600);
    EXPECT_FALSE(ExchangeDir::IsSafe(file + "/"));
    EXPECT_FALSE(ExchangeDir::IsSafe(tmp.Path() + "missing/"));
    EXPECT_FALSE(ExchangeDir::IsSafe(""));

    if (geteuid() == 0) {  // only root can give a directory away
        const std::string foreign = tmp.Path() + "foreign/";
        std::filesystem::create_directory(foreign);
        chmod(foreign.c_str(), 0700);
        ASSERT_EQ(chown(foreign.c_str(), 12345, 12345), 0);
        EXPECT_FALSE(ExchangeDir::IsSafe(foreign));
    }
}

// Fetch does not repair or judge: a planted link is returned as is and refused by IsSafe.
TEST_F(ExchangeDirTest, FetchKeepsPlantedLinkButItIsUnsafe) {
    ScratchDir target;
    const std::string name = tmp.Path() + "app-" + std::to_string(geteuid());
    std::filesystem::create_directory_symlink(target.Path(), name);
    const std::string dir = ExchangeDir::Fetch("app");
    EXPECT_EQ(dir, name + "/");
    EXPECT_FALSE(ExchangeDir::IsSafe(dir));
}

// Game directories: distinct, private, inside the parent; none when the parent is missing.
TEST_F(ExchangeDirTest, GameDirsAreDistinctAndPrivate) {
    const std::string parent = ExchangeDir::Fetch("quintor");
    const std::string a = ExchangeDir::MakeGameDir(parent).Value();
    const std::string b = ExchangeDir::MakeGameDir(parent).Value();
    EXPECT_NE(a, b);
    for (const std::string& d : {a, b}) {
        EXPECT_EQ(d.rfind(parent, 0), 0u) << d;
        EXPECT_EQ(d.back(), '/');
        EXPECT_TRUE(ExchangeDir::IsSafe(d));
    }
    const quintor::Result<std::string> missing = ExchangeDir::MakeGameDir(tmp.Path() + "missing/");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Message().find(tmp.Path() + "missing/"), std::string::npos);
}

// Each way an engine can spoil its exchange directory is named, and MakeAfresh puts an empty
// private directory in its place without touching what a link led to.
TEST_F(ExchangeDirTest, FaultsAreNamedAndMadeAfresh) {
    namespace fs = std::filesystem;
    ScratchDir outside;
    const std::string victim = outside.Path() + "victim";
    std::ofstream(victim) << "8,8";
    const struct {
        const char* what;
        std::function<void(const std::string& dir)> spoil;  // `dir` has no trailing separator
        const char* fault;
    } cases[] = {
        {"sound", [](const std::string&) {}, ""},
        {"missing", [](const std::string& d) { fs::remove_all(d); },
         "the exchange directory is missing"},
        {"open", [](const std::string& d) { chmod(d.c_str(), 0777); },
         "the exchange directory is open to others (mode 0777)"},
        {"closed", [](const std::string& d) { chmod(d.c_str(), 0500); },
         "the exchange directory is closed to its owner (mode 0500)"},
        {"a link in its place",
         [&](const std::string& d) {
             fs::remove_all(d);
             fs::create_directory_symlink(outside.Path(), d);
         },
         "the exchange directory is a symbolic link"},
        {"a file in its place",
         [](const std::string& d) {
             fs::remove_all(d);
             std::ofstream(d) << "x";
         },
         "the exchange directory is not a directory"},
        {"board a directory", [](const std::string& d) { fs::create_directory(d + "/plocha.dat"); },
         "plocha.dat is a directory"},
        {"board a link",
         [&](const std::string& d) { fs::create_symlink(victim, d + "/plocha.dat"); },
         "plocha.dat is a symbolic link"},
        {"move a FIFO", [](const std::string& d) { mkfifo((d + "/tah.dat").c_str(), 0600); },
         "tah.dat is a FIFO"},
        {"move a hard link",
         [&](const std::string& d) { fs::create_hard_link(victim, d + "/tah.dat"); },
         "tah.dat is a second name of another file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = ExchangeDir::PlayerDirPath(tmp.Path(), 1);
        ASSERT_EQ(dir, tmp.Path() + "player2/");
        ASSERT_TRUE(ExchangeDir::MakeAfresh(dir));
        std::ofstream(dir + "engine.log") << "the engine's own";
        c.spoil(dir.substr(0, dir.size() - 1));
        EXPECT_EQ(ExchangeDir::Fault(dir), c.fault);
        const quintor::Result<void> made = ExchangeDir::MakeAfresh(dir);
        ASSERT_TRUE(made) << made.Message();
        EXPECT_EQ(ExchangeDir::Fault(dir), "");
        EXPECT_EQ(ModeOf(dir), 0700u);
        EXPECT_TRUE(fs::is_empty(dir));
    }
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "8,8");
    EXPECT_TRUE(fs::exists(outside.Path()));
}

// The id of a process that has ended and been reaped.
long EndedProcessId() {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    return pid;
}

// What an ended process left is named as it goes: its folder with the number of entries it
// held; a running process's folder stays and is not named.
TEST_F(ExchangeDirTest, EndLeftoversNamesWhatItRemoves) {
    const std::string parent = ExchangeDir::Fetch("quintor");
    const long ended = EndedProcessId();
    const std::string dead = parent + "pid-" + std::to_string(ended);
    std::filesystem::create_directories(dead + "/game-a");
    std::filesystem::create_directories(dead + "/game-b");
    const std::string alive = parent + "pid-" + std::to_string(getppid());
    std::filesystem::create_directories(alive);
    EXPECT_EQ(ExchangeDir::EndLeftovers(parent),
              std::vector<std::string>{"removed the folder " + dead + "/ (2 entries) left by process " +
                                       std::to_string(ended) + ", which has ended"});
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(alive));
    EXPECT_TRUE(ExchangeDir::EndLeftovers(parent).empty());
}

// A process directory: "pid-<id>/" in the parent, private, removed with its content by
// RemoveProcessDir. Making it clears what ended processes left: their directories go (a leftover
// under this process's own id too), while a running process's directory, a link under a
// process directory's name (and what it leads to), other names and plain files stay.
TEST_F(ExchangeDirTest, ProcessDirClearsWhatEndedProcessesLeft) {
    const std::string parent = ExchangeDir::Fetch("quintor");
    const auto make = [&](const std::string& name) {
        std::filesystem::create_directories(parent + name);
        std::ofstream(parent + name + "/tah.dat") << "x";
        return parent + name;
    };
    const std::string dead = make("pid-" + std::to_string(EndedProcessId()));
    const std::string own = make("pid-" + std::to_string(getpid()));
    const std::string alive = make("pid-" + std::to_string(getppid()));
    const std::string other = make("game-abc");
    ScratchDir outside;
    std::ofstream(outside.Path() + "keep") << "k";
    const std::string link = parent + "pid-" + std::to_string(EndedProcessId());
    std::filesystem::create_directory_symlink(outside.Path(), link);
    std::ofstream(parent + "pid-999999999") << "plain";

    const quintor::Result<std::string> made = ExchangeDir::MakeProcessDir(parent);
    ASSERT_TRUE(made) << made.Message();
    const std::string& dir = *made;
    EXPECT_EQ(dir, own + "/");
    EXPECT_TRUE(ExchangeDir::IsSafe(dir));
    EXPECT_EQ(ModeOf(dir), 0700u);
    EXPECT_FALSE(std::filesystem::exists(own + "/tah.dat"));
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(alive + "/tah.dat"));
    EXPECT_TRUE(std::filesystem::exists(other + "/tah.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::exists(outside.Path() + "keep"));
    EXPECT_TRUE(std::filesystem::exists(parent + "pid-999999999"));

    std::ofstream(dir + "plocha.dat") << "-";
    ExchangeDir::RemoveProcessDir(dir);
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(std::filesystem::exists(alive));
}

// No process directory in a parent that is not private.
TEST_F(ExchangeDirTest, NoProcessDirInUnsafeParent) {
    const std::string open = tmp.Path() + "open/";
    std::filesystem::create_directory(open);
    chmod(open.c_str(), 0755);
    for (const std::string& parent : {open, tmp.Path() + "missing/"}) {
        const quintor::Result<std::string> made = ExchangeDir::MakeProcessDir(parent);
        ASSERT_FALSE(made) << parent;
        EXPECT_EQ(made.Message(), parent + " is not private");
    }
}

}  // namespace
