// Start-up and exit of the application: the remembered names, the exchange directory, leaving.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/ExchangeDir.h"
#include "tests/app/AppRun.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;
using namespace quintor::ui;

// Names are read in order without the gaps, and at exit all 20 values are rewritten with the
// gaps squeezed out; leaving during a game asks nothing more than message 110.
TEST(ManagerApp, RecentNamesSqueezedAtExit) {
    WriteStore({{"mru1", "A"}, {"mru2", ""}, {"mru3", "B"}, {"mru7", ""}, {"mru20", "Čáp"}});
    EXPECT_EQ(RunAndLeave(true), "Ukončit aplikaci ? / &Ano");
    EXPECT_EQ(g_app->RecentNames(), QStringList({"A", "B", "Čáp"}));
    EXPECT_EQ(g_app->ExitInstance(), 0);
    EXPECT_EQ(StoredNames(), Padded({"A", "B", "Čáp"}));
}

// First start: no values; at exit all 20 exist, empty. The window ran with an exchange directory
// of its own inside the user's, which is gone after the exit.
TEST(ManagerApp, FirstStartCreatesTwentyEmptyValues) {
    QFile::remove(Store().fileName());
    RunAndLeave(false);
    EXPECT_TRUE(g_app->RecentNames().isEmpty());
    const QString dir = QString::fromStdString(g_app->TempDir());
    EXPECT_EQ(dir, QString::fromStdString(ExchangeDir::Fetch("app_tests")) + "pid-" +
                       QString::number(QCoreApplication::applicationPid()) + "/");
    EXPECT_TRUE(QFileInfo(dir).isDir());
    g_app->ExitInstance();
    EXPECT_EQ(StoredNames(), Padded({}));
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_TRUE(QFileInfo(Store().fileName()).fileName().startsWith("app_tests"));
}

// A window killed outright left its directory: the next window's start removes it and says so
// on standard error.
TEST(ManagerApp, StartEndsWhatAKilledWindowLeft) {
    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string left =
        ExchangeDir::Fetch("app_tests") + "pid-" + std::to_string(ended) + "/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(left + "game-x")));
    testing::internal::CaptureStderr();
    RunAndLeave(false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("app_tests: removed the folder " + left + " (1 entry) left by process " +
                       std::to_string(ended) + ", which has ended\n"),
              std::string::npos)
        << err;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(left)));
    g_app->ExitInstance();
}

// The line engines' time per move is read beside the names and written back as the window left
// it; a stored value out of range, or none, reads as the default of 5 s. Names keep their prefix.
TEST(ManagerApp, MoveSecondsKeptBesideTheNames) {
    struct Case {
        const char* stored;
        int read;
    };
    for (const Case& c : {Case{"12", 12}, Case{"99", 5}, Case{"", 5}}) {
        SCOPED_TRACE(c.stored);
        WriteStore({{"mru1", "line:/e/x"}, {"mru2", "file:y"}});
        if (*c.stored != '\0') {
            Store().setValue("Settings/MoveSeconds", c.stored);
        }
        RunAndLeave(false);
        EXPECT_EQ(g_app->MoveSeconds(), c.read);
        g_app->ExitInstance();
        EXPECT_EQ(Store().value("Settings/MoveSeconds").toString(), QString::number(c.read));
        EXPECT_EQ(StoredNames(), Padded({"line:/e/x", "file:y"}));
    }
}

// A store that can be neither read nor written (its folder is a file) is silent: the program
// runs and ends as usual.
TEST(ManagerApp, UnusableStoreIsSilent) {
    const QString folder = QFileInfo(Store().fileName()).absolutePath();
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    RunAndLeave(false);
    EXPECT_TRUE(g_app->RecentNames().isEmpty());
    EXPECT_EQ(g_app->ExitInstance(), 0);
    EXPECT_TRUE(QFileInfo(folder).isFile());
    QFile::remove(folder);
}
