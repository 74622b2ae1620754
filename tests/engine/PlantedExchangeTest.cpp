// An exchange directory prepared by someone else, met at the first engine turn of a game: made
// afresh, so the engine plays in a sound directory and nobody is charged, and the file a planted
// link or hard link leads to keeps its content and its modification time. (The directory's own
// checks are unit-tested in ExchangeDirTest, links to the exchange files in ExchangeFilesTest;
// here the whole turn.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/engine/EngineGameHost.h"
#include "tests/support/FileStamp.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct Plant {
    const char* what;
    // Prepares `dir` (the exchange directory's path, ending with a separator) so that it is
    // unsafe; `victim` is a file outside it. Returns the exchange directory to use.
    std::function<std::string(const std::string& dir, const std::string& victim)> prepare;
    bool needsRoot = false;
};

TEST(PlantedExchangeTest, MadeAfreshBeforeTheFirstTurn) {
    const Plant plants[] = {
        {"a link in place of the directory",
         [](const std::string& dir, const std::string&) {
             fs::create_directory(dir + "real");
             chmod((dir + "real").c_str(), 0700);
             PutOldFile(dir + "real/plocha.dat", "old board");
             PutOldFile(dir + "real/tah.dat", "7,7");
             fs::create_directory_symlink(dir + "real", dir + "link");
             return dir + "link/";
         }},
        {"another owner",
         [](const std::string& dir, const std::string&) {
             EXPECT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
             return dir;
         },
         true},
        {"plocha.dat a link outside",
         [](const std::string& dir, const std::string& victim) {
             fs::create_symlink(victim, dir + "plocha.dat");
             return dir;
         }},
        {"tah.dat a link outside",
         [](const std::string& dir, const std::string& victim) {
             fs::create_symlink(victim, dir + "tah.dat");
             return dir;
         }},
        {"plocha.dat a hard link outside",
         [](const std::string& dir, const std::string& victim) {
             fs::create_hard_link(victim, dir + "plocha.dat");
             return dir;
         }},
        {"tah.dat a hard link outside",
         [](const std::string& dir, const std::string& victim) {
             fs::create_hard_link(victim, dir + "tah.dat");
             return dir;
         }},
        {"tah.dat a FIFO",  // opening it must not wait for a reader
         [](const std::string& dir, const std::string&) {
             EXPECT_EQ(mkfifo((dir + "tah.dat").c_str(), 0600), 0);
             return dir;
         }},
    };
    ScratchDir outside;
    const std::string victim = outside.Path() + "victim";
    PutOldFile(victim, "8,8\r\nprecious");
    const std::string victimBefore = FileStamp(victim);
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.what);
        if (plant.needsRoot && geteuid() != 0) {
            continue;  // only root can give a directory away
        }
        ScratchDir scratch;
        const std::string exchange = plant.prepare(scratch.Path(), victim);
        const std::string inside = scratch.Path() + "real/";
        const std::string insideBefore[] = {FileStamp(inside + "plocha.dat"),
                                            FileStamp(inside + "tah.dat")};
        EngineGameHost host(exchange);
        host.MakeEngine(0, TestEngine("report"));  // writes report.txt where it runs, answers 0,0
        host.flow.StartGame();
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(host.flow.GetBoard().Cell(0, 0), CELL_X);
        EXPECT_TRUE(fs::exists(exchange + "report.txt"));
        EXPECT_FALSE(fs::is_symlink(fs::path(exchange).parent_path()));
        EXPECT_EQ(FileStamp(victim), victimBefore);
        EXPECT_EQ(FileStamp(inside + "plocha.dat"), insideBefore[0]);
        EXPECT_EQ(FileStamp(inside + "tah.dat"), insideBefore[1]);
        chown(scratch.Path().c_str(), geteuid(), getegid());  // so that it can be removed
    }
}

}  // namespace
