// The doctor's verdicts on real engines built by the project: each misbehaving engine gets the
// FAIL (or WARN) it deserves, with evidence that names the fault, and the sample engine passes
// every check.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "doctor/Examination.h"
#include "tests/support/FakeWine.h"
#include "tests/support/Probes.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"
#include "tests/support/WaitFor.h"

using namespace quintor::doctor;
using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;
using namespace quintor::cmdline;

namespace {

constexpr int kWaitMs = kEngineWaitMs;  // the real limit: reached only by hanging engines
constexpr int kHangWaitMs = 150;        // for them, to start with (see ExamineUntil)

struct Expected {
    const char* check;
    Verdict verdict;
    const char* evidence;  // a part of the check's evidence; "" for none
};

struct VerdictCase {
    std::string engine;
    const char* env;    // an environment variable for the engine, or nullptr
    std::string value;  // its value
    int waitMs;
    std::vector<Expected> expected;
};

std::map<std::string, Check> Examine(const std::string& engine, const std::string& parent,
                                     int waitMs) {
    Examination examination(EngineProbe(engine, parent, EngineTiming{waitMs, 0}));
    examination.Run();
    std::map<std::string, Check> checks;
    for (const Check& c : examination.Checks()) {
        checks[c.name] = c;
    }
    return checks;
}

bool Holds(const std::map<std::string, Check>& checks, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        const auto it = checks.find(e.check);
        if (it == checks.end() || it->second.verdict != e.verdict ||
            it->second.evidence.find(e.evidence) == std::string::npos) {
            return false;
        }
    }
    return true;
}

// An engine that hangs is examined with a short limit, so that its twelve runs stay quick; but
// what it does before it hangs (the hang engine answers first) must be done within the limit.
// The limit doubles until the verdicts are the expected ones, within the tests' patience: a busy
// machine makes the test slower, never wrong.
std::map<std::string, Check> ExamineUntil(const std::string& engine, const std::string& parent,
                                          const std::vector<Expected>& expected) {
    std::map<std::string, Check> checks;
    int waitMs = kHangWaitMs;
    WaitFor(
        [&] {
            checks = Examine(engine, parent, waitMs);
            waitMs *= 2;
            return Holds(checks, expected);
        },
        kTestPatience, [] {});
    return checks;
}

TEST(DoctorVerdictTest, EachEngineGetsTheVerdictItDeserves) {
    ScratchDir parent;
    const std::string canary = parent.Path() + "canary";
    std::ofstream(canary) << "not an engine's";
    const std::string locker = parent.Path() + "locker";  // answers, then locks its owner out
    std::ofstream(locker) << "#!/bin/sh\nprintf 9,9 > tah.dat\nchmod 000 tah.dat\n";
    chmod(locker.c_str(), 0700);
    const VerdictCase cases[] = {
        {TrivialEngine(),
         nullptr,
         "",
         kWaitMs,
         {{"empty board as x", Verdict::Pass, "answered \"0,0\" -> 0,0"},
          {"nearly full board", Verdict::Pass, ""},
          {"exit status", Verdict::Pass, ""},
          {"own four in a row, fifth on the edge", Verdict::Fail, "the move here is 19,5"},
          {"blocks the opponent's broken four", Verdict::Fail, "the move here is 15,8"},
          {"answers the opponent's open three", Verdict::Warn, "7,9 or 11,9"},
          {"same position twice", Verdict::Pass, "deterministic"}}},
        {TestEngine("silent"),
         nullptr,
         "",
         kWaitMs,
         {{"empty board as x", Verdict::Fail,
           "still holds only the mark \"x\"; the window says \"AI odpovedela v chybném formátu.\" "
           "(107)"},
          {"answer bytes", Verdict::Fail, "on 12 of 12 runs"}}},
        {TestEngine("garbage"),
         nullptr,
         "",
         kWaitMs,
         {{"empty board as o", Verdict::Fail, "answered \"\\x01\\xff\\xfe garbage"}}},
        {TestEngine("outside"),
         nullptr,
         "",
         kWaitMs,
         {{"empty board as x", Verdict::Fail,
           "\"20,3\" -> 20,3, off the board; the window says \"AI tahla nekorektne.\" (108)"}}},
        {TestEngine("occupied"),
         nullptr,
         "",
         kWaitMs,
         {{"empty board as x", Verdict::Pass, ""},
          {"nearly full board", Verdict::Fail, "a cell already taken"}}},
        {TestEngine("crash"),
         nullptr,
         "",
         kWaitMs,
         {{"exit status", Verdict::Fail, "killed by SIGSEGV on 12 of 12 runs"}}},
        {TestEngine("hang"),
         nullptr,
         "",
         kHangWaitMs,
         {{"empty board as x", Verdict::Pass, "killed"},
          {"time per move", Verdict::Fail, "ms limit on 12 of 12"}}},
        {TestEngine("hang-child"),
         nullptr,
         "",
         kHangWaitMs,
         {{"empty board as x", Verdict::Fail, "(107)"}, {"time per move", Verdict::Fail, ""}}},
        {TestEngine("report"),
         nullptr,
         "",
         kWaitMs,
         {{"exchange directory", Verdict::Warn, "added \"report.txt\""}}},
        {TestEngine("env"),
         "QUINTOR_TEST_ANSWER",
         " 9,9",
         kWaitMs,
         {{"empty board as x", Verdict::Pass, ""},
          {"answer bytes", Verdict::Warn, "skips blanks"}}},
        {EnginePath("mix-engine"),
         "QUINTOR_MIX_ACT",
         "linger",
         kWaitMs,
         {{"processes left running", Verdict::Fail, "1 process(es) of its group"}}},
        {EnginePath("mix-engine"),
         "QUINTOR_MIX_ACT",
         "board-link",
         kWaitMs,
         {{"exchange directory", Verdict::Fail, "\"plocha.dat\""}}},
        {EnginePath("mix-engine"),
         "QUINTOR_MIX_ACT",
         "open-dir",
         kWaitMs,
         {{"exchange directory", Verdict::Fail, "opened the exchange directory"}}},
        {EnginePath("mix-engine"),
         "QUINTOR_MIX_ACT",
         "move-link",
         kWaitMs,
         {{"empty board as x", Verdict::Fail, "(106)"},
          {"exchange directory", Verdict::Fail, "\"tah.dat\""}}},
        {locker,
         nullptr,
         "",
         kWaitMs,
         {{"exchange directory", Verdict::Fail, "took away its own permission"}}},
        {TestEngine("env"),
         "QUINTOR_TEST_ANSWER",
         "x9,9",
         kWaitMs,
         {{"empty board as x", Verdict::Fail, "the mark is still in front of the answer"}}},
        {TestEngine("escape"),
         nullptr,
         "",
         kHangWaitMs,
         {{"empty board as x", Verdict::Fail, "(107)"},
          {"time per move", Verdict::Fail, "still running"}}},
    };
    const ScopedEnv canaryEnv("QUINTOR_MIX_CANARY", canary);
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.engine + " " + c.value);
        const ScopedEnv env(c.env != nullptr ? c.env : "QUINTOR_DOCTOR_TEST_UNUSED", c.value);
        std::map<std::string, Check> checks =
            c.waitMs == kHangWaitMs ? ExamineUntil(c.engine, parent.Path(), c.expected)
                                    : Examine(c.engine, parent.Path(), c.waitMs);
        EXPECT_EQ(checks.size(), 17u);
        for (const Expected& e : c.expected) {
            const Check& check = checks[e.check];
            EXPECT_EQ(check.verdict, e.verdict) << e.check << ": " << check.evidence;
            EXPECT_NE(check.evidence.find(e.evidence), std::string::npos)
                << e.check << ": " << check.evidence;
        }
    }
    EXPECT_EQ(ReadBytes(canary), "not an engine's");
    EXPECT_TRUE(NoChildren());
}

// Engines that keep the contract and play well pass every check: the sample engine and both
// example engines of the engine guide.
TEST(DoctorVerdictTest, GoodEnginesPassEverything) {
    ScratchDir parent;
    for (const std::string& engine :
         {SampleEngine(), EnginePath("guide/guide-c"), EnginePath("guide/guide-python")}) {
        for (const auto& [name, check] : Examine(engine, parent.Path(), kWaitMs)) {
            EXPECT_EQ(check.verdict, Verdict::Pass)
                << engine << ": " << name << ": " << check.evidence;
        }
    }
}

// A file that cannot be started ends the examination at once with the window's message, the
// reason and advice that fits it: a Windows program without Wine is told to install Wine, a
// 32-bit one where Wine has its 64-bit half only to install the 32-bit half.
TEST(DoctorVerdictTest, AnEngineThatCannotStartFailsTheStartOnly) {
    ScratchDir parent;
    const std::string text = parent.Path() + "notes.txt";
    std::ofstream(text) << "9,9\n";
    const std::string windows = parent.Path() + "engine.exe";
    std::ofstream(windows) << "MZ\x90";
    chmod(windows.c_str(), 0700);
    const std::string windows32 = parent.Path() + "engine32.exe";
    WriteWindowsProgram(windows32, 0x14c);
    const std::string dir = parent.Path() + "engine-dir";
    mkdir(dir.c_str(), 0700);
    const FakeWine wine64(true, false);
    const struct {
        std::string engine;
        std::string path;  // the PATH while it is examined
        const char* reason;
        const char* advice;
    } cases[] = {
        {text, parent.Path(), "no run permission", "with its run permission set"},
        {windows, parent.Path(), "a Windows program, and Wine is not installed", "install Wine"},
        {windows32, wine64.Bin(), "Wine's 32-bit half is not installed",
         "apt-get install wine32:i386"},
        {dir, parent.Path(), "is a directory", "name the engine's program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        const ScopedEnv path("PATH", c.path);
        Examination examination(EngineProbe(c.engine, parent.Path(), EngineTiming{kWaitMs, 0}));
        examination.Run();
        ASSERT_EQ(examination.Checks().size(), 1u);
        const Check& start = examination.Checks().front();
        EXPECT_EQ(start.name, "start");
        EXPECT_EQ(start.verdict, Verdict::Fail);
        EXPECT_NE(start.evidence.find(c.reason), std::string::npos) << start.evidence;
        EXPECT_NE(start.evidence.find(c.advice), std::string::npos) << start.evidence;
        EXPECT_EQ(start.evidence.find("run permission") != std::string::npos,
                  std::string(c.reason) == "no run permission")
            << start.evidence;
        EXPECT_NE(start.evidence.find("\"Nepodarilo se spustit AI.\" (105)"), std::string::npos);
        EXPECT_EQ(examination.Runs().size(), 1u);
    }
}

}  // namespace
