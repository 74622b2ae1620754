// Engine names as users type them, good and bad, through ResolveEngines and the engine turn of a
// game: each either plays or ends in its message (109: no file matches, 105: the file found
// cannot be started), never in a crash or a hang.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/EngineGameHost.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::engine;
using namespace quintor::platform;

namespace {

namespace fs = std::filesystem;

constexpr int kPlays = 0;

// The engines' directory: every name below is typed relative to it, as the current directory.
class EngineNameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_oldCwd = fs::current_path();
        fs::current_path(engines.Path());
        for (const char* name : {"two words", "motor-Žluťoučký", "eng-a", "new\nline"}) {
            fs::copy_file(TrivialEngine(), name);
        }
        fs::copy_file(TestEngine("garbage"), "eng-b");
        fs::copy_file(TrivialEngine(), "no-run-bit");
        chmod("no-run-bit", 0644);
        std::ofstream("no-interpreter") << "echo 0,0 > tah.dat\n";
        chmod("no-interpreter", 0755);
        fs::create_directory("a-directory");
    }
    void TearDown() override { fs::current_path(m_oldCwd); }

    // Plays (5, 5) as a human against the engine typed as `name`, which moves second.
    void PlayAgainst(EngineGameHost& host, const std::string& name) {
        host.MakeEngine(1, name);
        host.flow.StartGame();
        if (host.flow.Running() == 1) {
            ASSERT_EQ(host.flow.PlayMove(5, 5), 1);
        }
    }

    ScratchDir engines;
    ScratchDir exchange;

  private:
    fs::path m_oldCwd;
};

struct NameCase {
    std::string name;
    int message;  // kPlays, or the message that ends it
};

TEST_F(EngineNameTest, EachNamePlaysOrEndsInItsMessage) {
    const NameCase cases[] = {
        {"", IDS_ENGINE_NOT_FOUND},
        {"   ", IDS_ENGINE_NOT_FOUND},
        {"two words", kPlays},
        {"two  words", IDS_ENGINE_NOT_FOUND},
        {"motor-Žluťoučký", kPlays},
        {"motor-Žluťoučký-chybí", IDS_ENGINE_NOT_FOUND},
        {"motor-*uťou?ký", kPlays},
        {"eng-?", kPlays},  // eng-a; eng-b would answer garbage
        {"a-directory", IDS_LAUNCH_FAILED},
        {"a-directory/", IDS_ENGINE_NOT_FOUND},  // names the directory's content, not a file
        {"no-run-bit", IDS_LAUNCH_FAILED},
        {"no-interpreter", IDS_LAUNCH_FAILED},
        {"file:eng-?", kPlays},  // the prefix is not part of the name searched for
        {"file:two words", kPlays},
        {"file:", IDS_ENGINE_NOT_FOUND},
        {"line:eng-chybí", IDS_ENGINE_NOT_FOUND},  // named with its prefix, as typed
        {"new\nline", kPlays},
        {"new\nline\n", IDS_ENGINE_NOT_FOUND},
        {std::string(NAME_MAX + 1, 'e'), IDS_ENGINE_NOT_FOUND},
        {std::string(NAME_MAX + 1, 'e') + "*", IDS_ENGINE_NOT_FOUND},
        {[] {  // PATH_MAX overflow, with a pattern at the end
             std::string deep;
             while (deep.size() <= PATH_MAX) {
                 deep += "sub/";
             }
             return deep + "eng-?";
         }(),
         IDS_ENGINE_NOT_FOUND},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE("name '" + c.name.substr(0, 40) + "'");
        EngineGameHost host(exchange.Path());
        PlayAgainst(host, c.name);
        if (c.message == kPlays) {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(host.flow.Running(), 1);
            EXPECT_EQ(host.CountStones(CELL_O), 1);
            continue;
        }
        EXPECT_EQ(host.flow.Running(), 0);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].id, c.message);
        // 109 names the engine exactly as typed; 105 names nothing.
        EXPECT_EQ(host.messages[0].arg, c.message == IDS_ENGINE_NOT_FOUND ? c.name : "");
    }
}

// The first match in byte order is found once, when the game starts: a file that would sort
// before it and appears during the game changes nothing.
TEST_F(EngineNameTest, PatternResolvedOnceForTheWholeGame) {
    EngineGameHost host(exchange.Path());
    PlayAgainst(host, "eng-*");
    EXPECT_EQ(host.flow.Players()[1].enginePath, engines.Path() + "eng-a");
    fs::copy_file(TestEngine("garbage"), "eng-0");
    ASSERT_EQ(host.flow.PlayMove(6, 6), 1);
    EXPECT_EQ(host.CountStones(CELL_O), 2);
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
