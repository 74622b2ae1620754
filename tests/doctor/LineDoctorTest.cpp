// The doctor on line engines: the same battery through the line protocol, plus the protocol's own
// checks, with the verdict each of the line test engines deserves.
#include <gtest/gtest.h>

#include <map>

#include "doctor/Examination.h"
#include "tests/support/Probes.h"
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
// protocol's 6.
TEST(LineDoctorTest, GoodLineEnginesGetAFullReport) {
    ScratchDir parent;
    std::size_t count = 0;
    const auto checks = Examine(EnginePath("sample-line-engine"), parent.Path(), kWaitMs, count);
    EXPECT_EQ(count, 23u);
    for (const auto& [name, check] : checks) {
        EXPECT_EQ(check.verdict, Verdict::Pass) << name << ": " << check.evidence;
    }
    EXPECT_NE(checks.at("about").evidence.find(R"(name=\"sample\")"), std::string::npos);
    EXPECT_NE(checks.at("end").evidence.find("exited with status 0 after END"), std::string::npos);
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
        {"no-ok", kHangWaitMs, 1, {{"start", Verdict::Fail, "no answer to START 20 within"}}},
        {"error", kWaitMs, 1, {{"start", Verdict::Fail, "ERROR or UNKNOWN \"cannot play here\""}}},
        {"garbage",
         kWaitMs,
         23,
         {{"empty board as x", Verdict::Fail, "answered \"hello there\", which is not"},
          {"turn", Verdict::Fail, "to BEGIN: answered \"hello there\""}}},
        {"ignore-end",
         kWaitMs,
         23,
         {{"end", Verdict::Fail, "still running 1000 ms after END"},
          {"board", Verdict::Pass, "BOARD answered"}}},
        {"chatty",
         kWaitMs,
         23,
         {{"restart", Verdict::Warn, "restart is not supported"},
          {"messages", Verdict::Pass, "6 MESSAGE or DEBUG lines"},
          {"empty board as x", Verdict::Pass, "0,0"}}},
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

}  // namespace
