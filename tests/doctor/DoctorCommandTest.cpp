// The quintor-doctor command: its usage errors, its exit statuses, the JSON report and the
// progress line.
#include "doctor/DoctorCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/RecordParsers.h"
#include "tests/support/TestEngines.h"

using namespace quintor::doctor;

namespace {

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

CommandRun RunDoctor(const std::vector<std::string>& args, bool terminal = false) {
    std::ostringstream out, err;
    DoctorCommand command(out, err, terminal);
    const int status = command.Run(args);
    return {status, out.str(), err.str()};
}

TEST(DoctorCommandTest, BadUsageExitsTwo) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "an engine is needed: ENGINE"},
        {{"a", "b"}, "too many operands"},
        {{"--timeout-ms", "0", "a"}, "invalid value '0' for --timeout-ms"},
        {{"--json=yes", "a"}, "doesn't allow an argument"},
        {{"--bogus\n", "a"}, "unrecognized option '--bogus\\x0a'"},
        {{"/no/such/engine*"}, "engine not found: '/no/such/engine*' matches no file"},
        {{"--threads", "0", "a"}, "invalid value '0' for --threads (a whole number from 1"},
        {{"--depth", "2", "--depth", "3", "a"}, "--depth is given twice"},
        {{"--nodes", "500", TrivialEngine()}, "--nodes is for line engines (line:ENGINE)"},
        {{"--memory-limit", "0", "a"}, "invalid value '0' for --memory-limit"},
        {{"--memory-limit", "1T", "a"}, "invalid value '1T' for --memory-limit"},
    };
    for (const auto& c : cases) {
        const CommandRun run = RunDoctor(c.args);
        EXPECT_EQ(run.status, DoctorCommand::kExitUsage) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    const CommandRun help = RunDoctor({"--help", "ignored"});
    EXPECT_EQ(help.status, DoctorCommand::kExitOk);
    EXPECT_EQ(help.out.rfind("Usage: quintor-doctor [OPTIONS] ENGINE\n", 0), 0u);
}

// No FAIL exits 0, any FAIL exits 1; the JSON report is one object that parses, with a run for
// every engine start; the progress line goes to a terminal only, and never with --quiet.
TEST(DoctorCommandTest, ExitStatusJsonAndProgress) {
    const CommandRun good = RunDoctor({"--json", "--settle-ms", "0", SampleEngine()}, true);
    EXPECT_EQ(good.status, DoctorCommand::kExitOk) << good.out;
    const std::optional<Json> report = ParseJson(good.out);
    ASSERT_TRUE(report.has_value()) << good.out;
    EXPECT_EQ(report->at("engine").get<std::string>(), "sample-engine");
    EXPECT_EQ(report->at("verdict").get<std::string>(), "PASS");
    EXPECT_EQ(report->at("fail").get<int>(), 0);
    EXPECT_EQ(report->at("checks").size(), 17u);
    ASSERT_EQ(report->at("runs").size(), 12u);
    const Json& first = report->at("runs").at(0);
    EXPECT_EQ(first.at("position").get<std::string>(), "empty board as x");
    EXPECT_EQ(first.at("outcome").get<std::string>(), "answered");
    EXPECT_EQ(first.at("answer_bytes").get<std::string>(), "10,10");
    EXPECT_EQ(first.at("exit").at("status").get<int>(), 0);
    EXPECT_NE(good.err.find("\r[1/12] empty board as x"), std::string::npos);
    EXPECT_NE(good.err.find("\r[12/12] same position twice"), std::string::npos);

    const CommandRun bad = RunDoctor({"-q", "--settle-ms=0", TestEngine("outside")}, true);
    EXPECT_EQ(bad.status, DoctorCommand::kExitFail);
    EXPECT_TRUE(bad.err.empty()) << bad.err;
    EXPECT_NE(bad.out.find("  FAIL  empty board as x"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("\n6 PASS, 0 WARN, 11 FAIL\n"), std::string::npos) << bad.out;

    EXPECT_TRUE(RunDoctor({"--settle-ms=0", TrivialEngine()}).err.empty()) << "not a terminal";
}

// A line engine is told what the runner tells it besides the game's INFO lines: a folder of its
// own and the search limits asked for; an engine that rejects those keys hears them named.
TEST(DoctorCommandTest, LineEnginesAreToldTheirFolderAndLimits) {
    const CommandRun run = RunDoctor(
        {"--json", "--threads", "2", "--depth", "9", "line:" + LineTestEngine("info-error")});
    const std::optional<Json> report = ParseJson(run.out);
    ASSERT_TRUE(report.has_value()) << run.out;
    std::string info;
    for (const Json& check : report->at("checks")) {
        if (check.at("name") == "info") {
            info = check.at("evidence").get<std::string>();
        }
    }
    EXPECT_NE(info.find("rejected INFO folder, game_type, max_depth, max_memory, rule, "
                        "thread_num, e.g."),
              std::string::npos)
        << info;
}

// --memory-limit holds every run: an engine that takes more than it may fails its runs with the
// limit and its peak named, and one within it passes them.
TEST(DoctorCommandTest, MemoryLimitHoldsEveryRun) {
    const CommandRun over =
        RunDoctor({"-q", "--memory-limit", "64M", "line:" + LineTestEngine("memory")});
    EXPECT_EQ(over.status, DoctorCommand::kExitFail);
    EXPECT_NE(over.out.find("went over its memory limit of 64.0 MiB (67108864 bytes); its peak "
                            "was "),
              std::string::npos)
        << over.out;
    EXPECT_NE(over.out.find("max_memory"), std::string::npos) << over.out;
    const CommandRun within =
        RunDoctor({"-q", "--memory-limit", "1G", "line:" + LineTestEngine("memory")});
    EXPECT_EQ(within.out.find("memory limit"), std::string::npos) << within.out;
}

// A failed tactic's position is in both reports: rows of text under its line, and an array of
// row strings in the JSON.
TEST(DoctorCommandTest, ReportsShowAFailedTacticsBoard) {
    const CommandRun text = RunDoctor({"-q", "--settle-ms=0", TestEngine("outside")});
    EXPECT_NE(text.out.find("  FAIL  own four in a row, fifth on the edge"), std::string::npos);
    EXPECT_NE(text.out.find("        x to move; * the move here, ? its answer\n"
                            "           01234567890123456789\n"
                            "         0 ....................\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("         5 ..............oxxxx*\n"), std::string::npos) << text.out;

    const CommandRun json = RunDoctor({"--json", "--settle-ms=0", TestEngine("outside")});
    const std::optional<Json> report = ParseJson(json.out);
    ASSERT_TRUE(report.has_value()) << json.out;
    for (const Json& check : report->at("checks")) {
        if (check.at("name").get<std::string>() == "own four in a row, fifth on the edge") {
            ASSERT_EQ(check.at("board").size(), 20u);
            EXPECT_EQ(check.at("board").at(5).get<std::string>(), "..............oxxxx*");
            EXPECT_EQ(check.at("board_note").get<std::string>(),
                      "x to move; * the move here, ? its answer");
        } else if (check.at("verdict").get<std::string>() == "PASS") {
            EXPECT_FALSE(check.contains("board")) << check.at("name").get<std::string>();
        }
    }
}

// Under renju the doctor tempts black with a forbidden move: the file sample engine, which is
// told no rule, takes both traps; the line sample engine, told renju on 15 x 15, takes neither,
// and gets no FAIL and no WARN at all. The rule and the board reach every probe and text: the
// header, START, the CR LF session. A file engine is refused on any board but 20 x 20.
TEST(DoctorCommandTest, RenjuTrapsAndTheBoard) {
    const auto verdictOf = [](const Json& report, const std::string& name) {
        for (const Json& check : report.at("checks")) {
            if (check.at("name").get<std::string>() == name) {
                return check.at("verdict").get<std::string>();
            }
        }
        return std::string("missing");
    };
    const std::string overline = "as black, no overline where five would be";
    const std::string doubleFour = "as black, no double four in one line";
    const CommandRun file =
        RunDoctor({"--json", "--settle-ms", "0", "--rule", "renju", SampleEngine()});
    EXPECT_EQ(file.status, DoctorCommand::kExitFail);
    const std::optional<Json> fileReport = ParseJson(file.out);
    ASSERT_TRUE(fileReport.has_value()) << file.out;
    EXPECT_EQ(verdictOf(*fileReport, overline), "FAIL");
    EXPECT_EQ(verdictOf(*fileReport, doubleFour), "FAIL");

    const CommandRun line =
        RunDoctor({"--json", "--settle-ms", "0", "--rule", "renju", "--board-size", "15",
                   "line:" + EnginePath("sample-line-engine")});
    EXPECT_EQ(line.status, DoctorCommand::kExitOk) << line.out;
    const std::optional<Json> lineReport = ParseJson(line.out);
    ASSERT_TRUE(lineReport.has_value()) << line.out;
    EXPECT_EQ(verdictOf(*lineReport, overline), "PASS");
    EXPECT_EQ(verdictOf(*lineReport, doubleFour), "PASS");
    EXPECT_EQ(lineReport->at("runs").at(0).at("answer_bytes").get<std::string>(), "7,7");
    EXPECT_EQ(lineReport->at("fail").get<int>(), 0);
    EXPECT_EQ(lineReport->at("warn").get<int>(), 0);
    EXPECT_EQ(lineReport->at("rule").get<std::string>(), "renju");
    EXPECT_EQ(lineReport->at("board_size").get<int>(), 15);

    const CommandRun text = RunDoctor({"--settle-ms", "0", "--rule", "renju", "--board-size", "15",
                                       "line:" + EnginePath("sample-line-engine")});
    EXPECT_NE(text.out.find("), renju on 15 x 15, time limit 30000 ms\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("with CR LF, START 15 got OK and BEGIN 7,7"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("the first move after START 15 took"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("START 20"), std::string::npos) << text.out;

    const CommandRun refused = RunDoctor({"--board-size", "15", SampleEngine()});
    EXPECT_EQ(refused.status, DoctorCommand::kExitUsage);
    EXPECT_NE(refused.err.find("plays on a 20x20 board only, not on 15x15"), std::string::npos)
        << refused.err;
    EXPECT_TRUE(refused.out.empty());
}

}  // namespace
