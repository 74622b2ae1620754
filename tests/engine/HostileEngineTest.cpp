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
    TurnOutcome own;   // the hostile turn
    TurnOutcome next;  // the trivial engine's turn after it, in the same directory
    int floodMiB = 16;
    EngineTiming timing = kTestTiming;  // short only for the acts that never end
};

// Each act ends its own turn as the engine link must judge it; what it leaves behind either
// lets the next turn play or makes it fail with 106, never read or write through a link, never
// block on a FIFO, and never leave a process. A refused exchange file is cleared away, so the
// turn after a refusal plays again; only a directory opened to others stays refused. A flood is cut
// off by the time-out (about a hundred MiB get written by then here) and the next turn's write
// shrinks the move file back.
TEST(HostileEngineTest, EachActAndTheTurnAfterIt) {
    const HostileCase cases[] = {
        {"flood", TurnOutcome::BadAnswer, TurnOutcome::Answered, 300, EngineTiming{300, 0}},
        {"flood-answer", TurnOutcome::Answered, TurnOutcome::Answered, 16, kHangingEngineTiming},
        {"hang-answer", TurnOutcome::Answered, TurnOutcome::Answered, 16, kHangingEngineTiming},
        {"delete-board", TurnOutcome::Answered, TurnOutcome::Answered},
        {"replace-board", TurnOutcome::Answered, TurnOutcome::Answered},
        {"linger", TurnOutcome::Answered, TurnOutcome::Answered},
        {"move-dir", TurnOutcome::ExchangeFailed, TurnOutcome::Answered},
        {"move-link", TurnOutcome::ExchangeFailed, TurnOutcome::Answered},
        {"move-hardlink", TurnOutcome::ExchangeFailed, TurnOutcome::Answered},
        {"move-fifo", TurnOutcome::ExchangeFailed, TurnOutcome::Answered},
        {"board-link", TurnOutcome::Answered, TurnOutcome::ExchangeFailed},
        {"board-hardlink", TurnOutcome::Answered, TurnOutcome::ExchangeFailed},
        {"open-dir", TurnOutcome::Answered, TurnOutcome::ExchangeFailed},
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
        EXPECT_EQ(runner.Run(TrivialEngine(), board, CELL_O).outcome, c.next);
        if (c.next == TurnOutcome::Answered) {
            EXPECT_EQ(ReadBytes(dir.Path() + "tah.dat"), "1,0");
        }
        const bool stillOpen = std::string(c.act) == "open-dir";
        EXPECT_EQ(runner.Run(TrivialEngine(), board, CELL_O).outcome,
                  stillOpen ? TurnOutcome::ExchangeFailed : TurnOutcome::Answered);
        EXPECT_EQ(FileStamp(canary), canaryBefore);
        EXPECT_TRUE(NoChildren());
        EXPECT_EQ(ChildGroups::Count(), 0);
    }
}

}  // namespace
