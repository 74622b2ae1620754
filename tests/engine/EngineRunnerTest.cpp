#include "engine/EngineRunner.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/ExchangeDir.h"
#include "engine/ExchangeFiles.h"
#include "platform/ChildGroups.h"
#include "tests/engine/EngineGameHost.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"
#include "tests/support/WaitFor.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

int OpenDescriptors() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        n += entry.path().filename() != ".";
    }
    return n;
}

class EngineRunnerTest : public ::testing::Test {
  protected:
    // Runs an engine that hangs with an engine wait that starts at `timing`'s and doubles until
    // what the engine does before it hangs is `done` within it, within the tests' patience: a
    // busy machine makes the test slower, never wrong. The last run's answer.
    EngineAnswer RunHanging(const std::string& engine, EngineTiming timing, int stone,
                            const std::function<bool(const EngineAnswer&)>& done) {
        EngineAnswer answer;
        WaitFor(
            [&] {
                std::filesystem::remove(dir.Path() + "pids.txt");  // the last run's process ids
                answer = EngineRunner(dir.Path(), timing).Run(engine, board, stone);
                timing.waitMs *= 2;
                return done(answer);
            },
            kTestPatience, [] {});
        return answer;
    }

    ScratchDir dir;
    EngineRunner runner{dir.Path(), kTestTiming};
    Board board;
};

// A well-behaved engine: the exchange files hold the board and the mark during its run, its
// answer comes back, and the wait indicator goes on once and off once around the wait.
TEST_F(EngineRunnerTest, TrivialEngineAnswers) {
    std::vector<bool> indicator;
    runner.SetWaitIndicator([&](bool on) { indicator.push_back(on); });
    board.SetCell(0, 0, CELL_O);
    const EngineAnswer a = runner.Run(TrivialEngine(), board, CELL_X);
    EXPECT_EQ(a.outcome, TurnOutcome::Answered);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 0);
    EXPECT_FALSE(a.timedOut);
    EXPECT_EQ(indicator, (std::vector<bool>{true, false}));
    EXPECT_EQ(ReadBytes(dir.Path() + "plocha.dat"), FormatBoard(board));
    EXPECT_EQ(ReadBytes(dir.Path() + "tah.dat"), "1,0");
}

struct FailureCase {
    std::string engine;
    TurnOutcome outcome;
};

// Each misbehaving engine, and each file that is no engine, ends in its outcome.
TEST_F(EngineRunnerTest, OutcomeOfEveryMisbehaviour) {
    const std::string text = dir.Path() + "notes.txt";
    std::ofstream(text) << "0,0\n";
    chmod(text.c_str(), 0755);
    const FailureCase cases[] = {
        {TestEngine("silent"), TurnOutcome::BadAnswer},  // the mark is still there
        {TestEngine("garbage"), TurnOutcome::BadAnswer},
        {TestEngine("crash"), TurnOutcome::BadAnswer},
        {TestEngine("outside"), TurnOutcome::Answered},  // PlayMove refuses it later
        {dir.Path() + "missing", TurnOutcome::LaunchFailed},
        {text, TurnOutcome::LaunchFailed},
        {std::string(QUINTOR_ENGINES_DIR), TurnOutcome::LaunchFailed},
    };
    for (const FailureCase& c : cases) {
        EXPECT_EQ(runner.Run(c.engine, board, CELL_X).outcome, c.outcome) << c.engine;
    }
    EXPECT_TRUE(NoChildren());
}

// The spoiling engine, each way: the directory it leaves is made afresh before the next turn.
// Its first spoiling in a game is a warning and the turn plays; the second ends the turn before
// any launch. Found before the first turn of a game (an engine of the last game left it so), a
// spoilt directory is made afresh and nobody is charged. What a link led to is left alone.
TEST_F(EngineRunnerTest, SpoiltDirectoryIsChargedToItsOwnEngine) {
    ScratchDir outside;
    const std::string victim = outside.Path() + "victim";
    std::ofstream(victim) << "8,8";
    setenv("QUINTOR_TEST_VICTIM", victim.c_str(), 1);
    const struct {
        const char* kind;
        const char* fault;
    } cases[] = {
        {"open", "the exchange directory is open to others (mode 0777)"},
        {"board-dir", "plocha.dat is a directory"},
        {"board-link", "plocha.dat is a symbolic link"},
        {"board-fifo", "plocha.dat is a FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        setenv("QUINTOR_TEST_SPOIL", c.kind, 1);
        ScratchDir parent;
        const std::string own = ExchangeDir::PlayerDirPath(parent.Path(), 0);
        EngineRunner spoiler(own, kTestTiming);
        const EngineAnswer first = spoiler.Run(TestEngine("spoil"), board, CELL_X);
        EXPECT_EQ(first.outcome, TurnOutcome::Answered);
        EXPECT_EQ(first.warning, "");  // the directory was not there yet: made without a word
        EXPECT_EQ(ExchangeDir::Fault(own), c.fault);

        const EngineAnswer second = spoiler.Run(TestEngine("spoil"), board, CELL_X);
        EXPECT_EQ(second.outcome, TurnOutcome::Answered);
        EXPECT_EQ(second.warning, "left its exchange directory spoilt after its last turn (" +
                                      std::string(c.fault) + "); it was made afresh");

        const EngineAnswer third = spoiler.Run(TestEngine("report"), board, CELL_X);
        EXPECT_EQ(third.outcome, TurnOutcome::ExchangeFailed);
        EXPECT_EQ(third.reason,
                  "left its exchange directory spoilt again after its last turn: " +
                      std::string(c.fault));
        EXPECT_FALSE(std::filesystem::exists(own + "report.txt"));
        EXPECT_EQ(ExchangeDir::Fault(own), "");  // made afresh all the same

        // The next game: left spoilt by the last one's engine, charged to nobody.
        spoiler.NewGame();
        EXPECT_EQ(spoiler.Run(TestEngine("spoil"), board, CELL_X).warning, "");
        spoiler.NewGame();
        const EngineAnswer next = spoiler.Run(TrivialEngine(), board, CELL_X);
        EXPECT_EQ(next.outcome, TurnOutcome::Answered);
        EXPECT_EQ(next.warning, "");
        EXPECT_EQ(ReadBytes(victim), "8,8");
    }
    unsetenv("QUINTOR_TEST_SPOIL");
    unsetenv("QUINTOR_TEST_VICTIM");
    EXPECT_TRUE(NoChildren());
}

// At the time-out the engine and the child it started are killed and reaped, the settle delay
// still follows, and the answer is whatever the move file holds then: here the mark (107).
TEST_F(EngineRunnerTest, TimeOutKillsEngineAndItsChild) {
    long engine = 0, child = 0;  // both had started when the wait ran out
    const EngineAnswer a =
        RunHanging(TestEngine("hang-child"), EngineTiming{300, 20}, CELL_X, [&](auto&) {
            std::istringstream pids(ReadBytes(dir.Path() + "pids.txt"));
            return static_cast<bool>(pids >> engine >> child);
        });
    EXPECT_EQ(a.outcome, TurnOutcome::BadAnswer);
    EXPECT_TRUE(a.timedOut);
    EXPECT_GE(a.wallMs, 320);
    ASSERT_NE(child, 0);
    EXPECT_TRUE(ProcessGone(engine));
    EXPECT_TRUE(ProcessGone(child));
    EXPECT_TRUE(NoChildren());
    EXPECT_EQ(ChildGroups::Count(), 0);
}

// An engine that answers and then never ends: its answer still counts after the time-out.
TEST_F(EngineRunnerTest, AnswerOfAHangingEngineCounts) {
    const EngineAnswer a =
        RunHanging(TestEngine("hang"), kHangingEngineTiming, CELL_O,
                   [](auto& answer) { return answer.outcome == TurnOutcome::Answered; });
    EXPECT_TRUE(a.timedOut);
    EXPECT_EQ(a.outcome, TurnOutcome::Answered);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
}

struct EnvCase {
    const char* answer;  // in the env engine's escapes
    TurnOutcome outcome;
    int x = 0;
    int y = 0;
};

// The answer rules end to end, through a real engine writing the bytes.
TEST_F(EngineRunnerTest, AnswerTableThroughARealEngine) {
    const EnvCase cases[] = {
        {"7,12\\r\\n", TurnOutcome::Answered, 7, 12},
        {"7, 12", TurnOutcome::Answered, 7, 12},
        {"7 ,12", TurnOutcome::BadAnswer},
        {"-1,5", TurnOutcome::Answered, -1, 5},
        {"20,3", TurnOutcome::Answered, 20, 3},
        {"10,11      x", TurnOutcome::Answered, 10, 11},  // 12 characters, cut after 9
        {"        1,2 ", TurnOutcome::BadAnswer},         // 12 characters, no comma in the 9
        {"\\0", TurnOutcome::BadAnswer},
    };
    for (const EnvCase& c : cases) {
        setenv("QUINTOR_TEST_ANSWER", c.answer, 1);
        const EngineAnswer a = runner.Run(TestEngine("env"), board, CELL_X);
        EXPECT_EQ(a.outcome, c.outcome) << c.answer;
        if (c.outcome == TurnOutcome::Answered) {
            EXPECT_EQ(a.x, c.x) << c.answer;
            EXPECT_EQ(a.y, c.y) << c.answer;
        }
    }
    unsetenv("QUINTOR_TEST_ANSWER");
}

// Many turns leave nothing behind: no child, zombie or not, and no descriptor.
TEST_F(EngineRunnerTest, ManyTurnsLeaveNoZombieOrDescriptor) {
    constexpr int kTurns = 300;
    // The full wait: on a busy machine one of 300 starts may well take longer than the quick
    // test wait, and a turn cut off by it is not what this test is about.
    EngineRunner patient(dir.Path(), EngineTiming{kEngineWaitMs, 0});
    patient.Run(TrivialEngine(), board, CELL_X);  // first-use allocations out of the count
    const int descriptors = OpenDescriptors();
    for (int i = 0; i < kTurns; ++i) {
        const EngineAnswer a = patient.Run(TrivialEngine(), board, i % 2 ? CELL_O : CELL_X);
        ASSERT_EQ(a.outcome, TurnOutcome::Answered);
        ASSERT_TRUE(board.Inside(a.x, a.y));
        board.SetCell(a.x, a.y, i % 2 ? CELL_O : CELL_X);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_TRUE(NoChildren());
    EXPECT_EQ(ChildGroups::Count(), 0);
    EXPECT_EQ(board.Cell(19, 14), CELL_O);  // 300 cells filled in reading order
    EXPECT_EQ(board.Cell(0, 15), CELL_EMPTY);
}

}  // namespace
