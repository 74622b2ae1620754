// The doctor on line engines: the same battery through the line protocol, plus the protocol's own
// checks, with the verdict each of the line test engines deserves.
#include <gtest/gtest.h>

#include <map>

#include "doctor/Examination.h"
#include "platform/System.h"
#include "tests/support/Probes.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::doctor;
using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;
using namespace quintor::cmdline;

namespace {

constexpr int kWaitMs = kEngineWaitMs;  // the real limit: reached only by hanging engines
constexpr int kHangWaitMs = 150;

struct Expected {
    const char* check;
    Verdict verdict;
    const char* evidence;  // a part of the check's evidence; "" for none
};

std::map<std::string, Check> Examine(const std::string& engine, const std::string& parent,
                                     int waitMs, std::size_t& count) {
    Examination examination(EngineProbe(engine, parent, EngineTiming{waitMs, 0}, EngineLink::Line));
    examination.Run();
    std::map<std::string, Check> checks;
    for (const Check& c : examination.Checks()) {
        checks[c.name] = c;
    }
    count = examination.Checks().size();
    return checks;
}

// The sample line engine passes every check of a full report: the battery's 17 and the
// protocol's 9.
TEST(LineDoctorTest, GoodLineEnginesGetAFullReport) {
    ScratchDir parent;
    std::size_t count = 0;
    const auto checks = Examine(EnginePath("sample-line-engine"), parent.Path(), kWaitMs, count);
    EXPECT_EQ(count, 26u);
    for (const auto& [name, check] : checks) {
        EXPECT_EQ(check.verdict, Verdict::Pass) << name << ": " << check.evidence;
    }
    EXPECT_NE(checks.at("about").evidence.find(R"(name=\"sample\")"), std::string::npos);
    EXPECT_NE(checks.at("end").evidence.find("exited with status 0 after END"), std::string::npos);
    EXPECT_NE(checks.at("first move").evidence.find("the first move after START 20 took"),
              std::string::npos);
    EXPECT_NE(checks.at("first move").evidence.find("the 3 later ones a median of"),
              std::string::npos);
    EXPECT_NE(checks.at("line ends").evidence.find("CR LF as well as in LF"), std::string::npos);
    EXPECT_NE(checks.at("info").evidence.find("without an answer"), std::string::npos);
    EXPECT_TRUE(NoChildren());
}

TEST(LineDoctorTest, EachLineEngineGetsTheVerdictItDeserves) {
    ScratchDir parent;
    const struct {
        std::string behaviour;
        int waitMs;
        std::size_t count;  // checks in the report
        std::vector<Expected> expected;
    } cases[] = {
        {"no-ok",
         kHangWaitMs,
         1,
         {{"start", Verdict::Fail, "no answer to START 20 within"},
          {"start", Verdict::Fail, "is its standard output flushed after each line?"}}},
        {"error", kWaitMs, 1, {{"start", Verdict::Fail, "ERROR or UNKNOWN \"cannot play here\""}}},
        {"garbage",
         kWaitMs,
         25,
         {{"empty board as x", Verdict::Fail, "answered \"hello there\", which is not"},
          {"turn", Verdict::Fail, "to BEGIN: answered \"hello there\""}}},
        {"ignore-end",
         kWaitMs,
         26,
         {{"end", Verdict::Fail, "still running 1000 ms after END"},
          {"board", Verdict::Pass, "BOARD answered"},
          {"exit status", Verdict::Warn,
           "not known: it never ended by itself; the doctor killed it on 12 of 12 runs (still "
           "running 1000 ms after END)"}}},
        {"mute",
         kHangWaitMs,
         25,
         {{"answer bytes", Verdict::Warn, "not known: no answer came on any run"},
          {"exit status", Verdict::Warn,
           "the doctor killed it on 12 of 12 runs (at the time limit)"},
          {"processes left running", Verdict::Warn, "not known"},
          {"time per move", Verdict::Fail, "still running at the 1450 ms wait on 12 of 12 runs"},
          {"turn", Verdict::Fail, "to BEGIN: no answer within 1450 ms"}}},
        {"hang",  // fails at its third move whenever it is sent: no race with its move
         kHangWaitMs,
         25,
         {{"turn", Verdict::Fail, "to TURN: no answer within 450 ms"},
          {"empty board as x", Verdict::Pass, ""}}},
        {"debug-print",
         kWaitMs,
         25,
         {{"answer bytes", Verdict::Fail,
           "\"depth 4 score +12 pv 9,9\" does not parse as \"x,y\"; text on standard output "
           "that is no answer (debug printing?): send it as \"MESSAGE text\" or \"DEBUG text\", "
           "or on standard error"},
          {"turn", Verdict::Fail, "send it as \"MESSAGE text\" or \"DEBUG text\""},
          {"line ends", Verdict::Pass, "took START ended by CR LF as ended by LF"}}},
        {"setsid",
         kWaitMs,
         26,
         {{"processes left running", Verdict::Fail,
           "left its process group (setsid) and were running after its answer on 12 of 12 "
           "runs"},
          {"processes left running", Verdict::Fail, " \"sleep 300\"; the doctor ended them"},
          {"exit status", Verdict::Pass, "status 0 on all 12 runs"}}},
        {"chatty",
         kWaitMs,
         26,
         {{"restart", Verdict::Warn, "restart is not supported"},
          {"messages", Verdict::Pass, "10 MESSAGE or DEBUG lines"},
          {"empty board as x", Verdict::Pass, "0,0"}}},
        {"cr-word",
         kWaitMs,
         26,
         {{"line ends", Verdict::Warn, "LF only: with CR LF, START 20 answered \"UNKNOWN START"},
          {"turn", Verdict::Pass, ""}}},
        {"info-error",
         kWaitMs,
         26,
         {{"info", Verdict::Warn, "rejected INFO game_type, max_memory, rule, e.g. \"INFO "},
          {"line ends", Verdict::Pass, ""}}},
        {"occupied",
         kWaitMs,
         25,
         {{"turn", Verdict::Fail, "to TURN: answered \"0,0\" -> 0,0, a cell already taken"}}},
        {"swap",
         kWaitMs,
         26,
         {{"coordinates", Verdict::Warn,
           "5 of the 6 tactics it missed it answered with x and y swapped (e.g. 5,19 where 19,5 "
           "completes five): \"x,y\" is the column, then the row"}}},
        {"one-based",
         kWaitMs,
         26,
         {{"coordinates", Verdict::Warn, "the cell off by +1 in x and +1 in y"},
          {"coordinates", Verdict::Warn, "coordinates count from 0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        std::size_t count = 0;
        std::map<std::string, Check> checks =
            Examine(LineTestEngine(c.behaviour), parent.Path(), c.waitMs, count);
        EXPECT_EQ(count, c.count);
        for (const Expected& e : c.expected) {
            const Check& check = checks[e.check];
            EXPECT_EQ(check.verdict, e.verdict) << e.check << ": " << check.evidence;
            EXPECT_NE(check.evidence.find(e.evidence), std::string::npos)
                << e.check << ": " << check.evidence;
        }
    }
    EXPECT_TRUE(NoChildren());
}

// An engine that reads its commands as a stream of words and drops the first word reaching it
// just after its move, whether it answers ERROR to the words it does not know or ignores them:
// the link shields TURN (INFO time_left goes first) and RESTART (sent again after a second); the
// ABOUT sent the instant a move arrived is lost, is answered when sent after a pause, and the
// check names the race instead of a fault of ABOUT.
TEST(LineDoctorTest, TheWordDroppingRaceIsNamed) {
    ScratchDir parent;
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "ERROR to unknown words");
        const ScopedEnv env("QUINTOR_WORD_RACE_QUIET", quiet ? "1" : "");
        std::size_t count = 0;
        const auto checks = Examine(LineTestEngine("word-race"), parent.Path(), 2000, count);
        const Check& about = checks.at("about");
        EXPECT_EQ(about.verdict, Verdict::Warn) << about.evidence;
        EXPECT_NE(about.evidence.find("sent the instant its move arrived, ABOUT got no "
                                      "key=\"value\" line within 2300 ms; sent 1000 ms after its "
                                      "move, it got \"name=\\\"test-word-race\\\""),
                  std::string::npos)
            << about.evidence;
        EXPECT_NE(about.evidence.find("the word-dropping race: it reads its commands as a stream "
                                      "of words"),
                  std::string::npos)
            << about.evidence;
        // The words of an INFO line that lost its first word are no rejection of its key.
        for (const char* name :
             {"turn", "restart", "info", "answer bytes", "exit status", "time per move", "end"}) {
            EXPECT_EQ(checks.at(name).verdict, Verdict::Pass)
                << name << ": " << checks.at(name).evidence;
        }
    }
    EXPECT_TRUE(NoChildren());
}

// An engine that never flushes its output is named as such within seconds, not after the whole
// wait for its OK to START.
TEST(LineDoctorTest, OutputHeldInABufferIsNamedAtOnce) {
    ScratchDir parent;
    std::size_t count = 0;
    const long long start = System::MonotonicMs();
    const auto checks = Examine(LineTestEngine("no-flush"), parent.Path(), kWaitMs, count);
    EXPECT_LT(System::MonotonicMs() - start, kWaitMs / 2);
    ASSERT_EQ(count, 1u);
    const Check& check = checks.at("start");
    EXPECT_EQ(check.verdict, Verdict::Fail);
    EXPECT_NE(check.evidence.find("wrote its OK only as it exited: its standard output is held in "
                                  "a buffer; flush it after every line"),
              std::string::npos)
        << check.evidence;
    EXPECT_TRUE(NoChildren());
}

// A missed tactic shows its position, the wanted cell and the answer marked; a passed one none.
TEST(LineDoctorTest, MissedTacticsShowTheirBoard) {
    ScratchDir parent;
    std::size_t count = 0;
    const auto checks = Examine(LineTestEngine("swap"), parent.Path(), kWaitMs, count);
    const Check& row = checks.at("own four in a row, fifth on the edge");
    ASSERT_EQ(row.board.size(), 20u);
    EXPECT_EQ(row.board[5], "..............oxxxx*");
    EXPECT_EQ(row.board[19], ".....?..............");
    EXPECT_EQ(row.boardNote, "x to move; * the move here, ? its answer");
    EXPECT_TRUE(checks.at("own four on a diagonal from the corner").board.empty());
    EXPECT_TRUE(checks.at("empty board as x").board.empty());
}

}  // namespace
