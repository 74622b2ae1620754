// Engines that attack the exchange directory: the mix engine (engines/mix) performing one act on
// every turn. Each act is followed by a turn of a well-behaved engine in the same directory, and
// a file outside the directory that the link acts point to must come through untouched.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineRunner.h"
#include "platform/ChildGroups.h"
#include "tests/engine/EngineGameHost.h"
#include "tests/support/FileStamp.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

// Sets the mix engine's act (and its other settings) for the life of the object.
class MixEnvironment {
  public:
    MixEnvironment(const std::string& act, const std::string& canary, int floodMiB) {
        setenv("QUINTOR_MIX_ACT", act.c_str(), 1);
        setenv("QUINTOR_MIX_CANARY", canary.c_str(), 1);
        setenv("QUINTOR_MIX_FLOOD_MB", std::to_string(floodMiB).c_str(), 1);
    }
    ~MixEnvironment() {
        for (const char* var : {"QUINTOR_MIX_ACT", "QUINTOR_MIX_CANARY", "QUINTOR_MIX_FLOOD_MB"}) {
            unsetenv(var);
        }
    }
    MixEnvironment(const MixEnvironment&) = delete;
    MixEnvironment& operator=(const MixEnvironment&) = delete;
};

struct HostileCase {
    const char* act;
    TurnOutcome own;      // the hostile turn
    bool spoils = false;  // what it leaves spoils the directory for the turn after it
    int floodMiB = 16;
    EngineTiming timing = kTestTiming;  // short only for the acts that never end
};

// Each act ends its own turn as the engine link must judge it, and the turn after it, in the same
// directory, plays: what the act left there is never read or written through a link, never blocks
// on a FIFO, and leaves no process. A directory the act spoilt (a link, a directory or a FIFO in
// place of an exchange file, the directory opened to others) is made afresh before that turn,
// with a warning for the engine that spoilt it (the runner takes the two for one player's). A
// flood is cut off by the time-out (about a hundred MiB get written by then here) and the next
// turn's write shrinks the move file back.
TEST(HostileEngineTest, EachActAndTheTurnAfterIt) {
    const HostileCase cases[] = {
        {"flood", TurnOutcome::BadAnswer, false, 300, EngineTiming{300, 0}},
        {"flood-answer", TurnOutcome::Answered, false, 16, kHangingEngineTiming},
        {"hang-answer", TurnOutcome::Answered, false, 16, kHangingEngineTiming},
        {"delete-board", TurnOutcome::Answered},
        {"replace-board", TurnOutcome::Answered},
        {"linger", TurnOutcome::Answered},
        {"move-dir", TurnOutcome::ExchangeFailed, true},
        {"move-link", TurnOutcome::ExchangeFailed, true},
        {"move-hardlink", TurnOutcome::ExchangeFailed, true},
        {"move-fifo", TurnOutcome::ExchangeFailed, true},
        {"board-link", TurnOutcome::Answered, true},
        {"board-hardlink", TurnOutcome::Answered, true},
        {"open-dir", TurnOutcome::Answered, true},
    };
    ScratchDir outside;
    const std::string canary = outside.Path() + "canary";
    PutOldFile(canary, "9,9\r\ncanary\n");  // parses as a legal answer
    const std::string canaryBefore = FileStamp(canary);
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.act);
        ScratchDir dir;
        EngineRunner runner(dir.Path(), c.timing);
        Board board;
        board.SetCell(0, 0, CELL_X);
        {
            const MixEnvironment env(c.act, canary, c.floodMiB);
            EXPECT_EQ(runner.Run(EnginePath("mix-engine"), board, CELL_O).outcome, c.own);
        }
        EXPECT_TRUE(NoChildren());
        const EngineAnswer next = runner.Run(TrivialEngine(), board, CELL_O);
        EXPECT_EQ(next.outcome, TurnOutcome::Answered);
        EXPECT_EQ(next.warning.empty(), !c.spoils) << next.warning;
        EXPECT_EQ(ReadBytes(dir.Path() + "tah.dat"), "1,0");
        EXPECT_EQ(runner.Run(TrivialEngine(), board, CELL_O).outcome, TurnOutcome::Answered);
        EXPECT_EQ(FileStamp(canary), canaryBefore);
        EXPECT_TRUE(NoChildren());
        EXPECT_EQ(ChildGroups::Count(), 0);
    }
}

}  // namespace
