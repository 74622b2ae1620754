// The HTML report and the log progress of the real quintor-match against real line engines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/TestScripts.h"
#include "tests/support/MatchProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

namespace {

using Args = std::vector<std::string>;

// Two line engines that end their games quickly: the sample against one that fills the board.
Args QuickMatch(Args args) {
    args.insert(args.begin(), {"--settle-ms", "0", "-j", "2", "--openings", "default"});
    args.push_back("line:" + EnginePath("sample-line-engine"));
    args.push_back("line:" + EnginePath("line-fill-engine"));
    return args;
}

// With standard error no terminal (here a pipe) the run logs a whole line every N games with the
// score, the Elo and the LLR, and nothing of the terminal's rewritten line; --quiet keeps the log
// silent. --report during the run writes the page that "report" makes from the records after it.
TEST(ReportRun, LogLinesAndTheSameReportDuringAndAfter) {
    ScratchDir dir;
    const std::string at = dir.Path();
    const MatchProcess::Result r =
        RunMatch(QuickMatch({"-n", "10", "--progress-every", "4", "--sprt", "elo0=0", "elo1=20",
                             "--json", at + "g.jsonl", "--report", at + "live.html"}),
                 at);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = LinesOf(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    const std::regex line(
        "Games: (4|8) of 10, sample-line-engine vs line-fill-engine: [0-9]+ - [0-9]+ - [0-9]+ "
        "\\[[01]\\.[0-9]{3}\\], Elo: [-+][0-9.inf]+( \\+/- [0-9.inf]+)?, LLR -?[0-9.]+ "
        "\\(-2\\.94, 2\\.94\\)");
    EXPECT_TRUE(std::regex_match(lines[0], line)) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], line)) << lines[1];
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << "the terminal's line in a log";

    const MatchProcess::Result report = RunMatch(
        {"report", "--sprt", "elo0=0", "elo1=20", "-o", at + "after.html", at + "g.jsonl"}, at);
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, "Report of 10 games written to " + at + "after.html\n");
    const std::string live = MatchProcess::ReadFile(at + "live.html");
    EXPECT_EQ(live, MatchProcess::ReadFile(at + "after.html"));
    EXPECT_NE(live.find("\"lower\":-2.94"), std::string::npos) << "the LLR's bounds";
    EXPECT_FALSE(std::filesystem::exists(at + "live.html.tmp"));

    // Resumed with --report, the games recorded before reach the page too: it is the page that
    // "report" makes from the whole record after the run.
    const std::vector<std::string> records = LinesOf(MatchProcess::ReadFile(at + "g.jsonl"));
    ASSERT_EQ(records.size(), 10u);
    {
        std::ofstream cut(at + "r.jsonl", std::ios::binary);
        for (int i = 0; i < 6; ++i) {
            cut << records[i] << "\n";
        }
    }
    const MatchProcess::Result resumed =
        RunMatch(QuickMatch({"-q", "-n", "10", "--sprt", "elo0=0", "elo1=20", "--json",
                             at + "r.jsonl", "--resume", "--report", at + "resumed.html"}),
                 at);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    ASSERT_EQ(
        RunMatch({"report", "--sprt", "elo0=0", "elo1=20", "-o", at + "whole.html", at + "r.jsonl"},
                 at)
            .status,
        0);
    EXPECT_EQ(MatchProcess::ReadFile(at + "resumed.html"),
              MatchProcess::ReadFile(at + "whole.html"));

    const MatchProcess::Result quiet =
        RunMatch(QuickMatch({"-q", "-n", "4", "--progress-every", "1"}), at);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

// The report reads shards in game order and refuses what merge refuses, in merge's words (records
// of another schedule, a game twice) with the file and line named; a corrupt line is named and
// skipped, the other games still reported (exit 1).
TEST(ReportRun, ShardsForeignRecordsAndBadLines) {
    ScratchDir dir;
    const std::string at = dir.Path();
    // Full paths: the tool runs in the directory of the test, not in the scratch one.
    const auto in = [&at](const std::string& name) { return at + name; };
    for (const std::string shard : {"1/2", "2/2"}) {
        const MatchProcess::Result r = RunMatch(
            QuickMatch({"-q", "-n", "6", "--shard", shard, "--json", in("s" + shard.substr(0, 1))}),
            at);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    ASSERT_EQ(RunMatch(QuickMatch({"-q", "-n", "2", "--json", in("other")}), at).status, 0);
    const MatchProcess::Result shards =
        RunMatch({"report", "-o", in("s.html"), in("s2"), in("s1")}, at);
    ASSERT_EQ(shards.status, 0) << shards.err;
    EXPECT_NE(MatchProcess::ReadFile(in("s.html")).find("6 of 6 games"), std::string::npos);

    const struct {
        Args args;
        int status;
        std::string err;
    } cases[] = {
        {{"report", "-o", in("x.html")}, 2, "report needs one or more record files"},
        {{"report", in("s1")}, 2, "report needs the page to write: -o FILE"},
        {{"report", "--replay-games=-1", "-o", in("x.html"), in("s1")},
         2,
         "invalid value '-1' for --replay-games"},
        {{"report", "-o", in("x.html"), in("s1"), in("other")},
         2,
         "report: " + in("other") + ":1: game 1 belongs to another schedule"},
        {{"report", "-o", in("x.html"), in("s1"), in("s1")},
         2,
         "report: " + in("s1") + ":1: game 1 is there twice: also at " + in("s1") + ":1"},
        {{"report", "-o", in("x.html"), in("missing")}, 2, "report: cannot read " + in("missing")},
    };
    for (const auto& c : cases) {
        const MatchProcess::Result r = RunMatch(c.args, at);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // Two runs in one file: the refusal says which run the file holds and how to start anew.
    const MatchProcess::Result two =
        RunMatch({"report", "-o", in("x.html"), in("s1"), in("other")}, at);
    EXPECT_NE(two.err.find(") than this one (sample-line-engine, line-fill-engine; "),
              std::string::npos)
        << two.err;
    EXPECT_NE(two.err.find("; start a new run with a --json file of its own"), std::string::npos)
        << two.err;

    std::vector<std::string> lines = LinesOf(MatchProcess::ReadFile(in("s1")));
    ASSERT_EQ(lines.size(), 3u);
    lines[1] = lines[1].substr(0, lines[1].size() / 2);
    std::ofstream(in("cut")) << lines[0] << "\n" << lines[1] << "\n" << lines[2] << "\n";
    const MatchProcess::Result cut = RunMatch({"report", "-o", in("c.html"), in("cut")}, at);
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("quintor-match: warning: " + in("cut") + ":2: not a game record"),
              std::string::npos)
        << cut.err;
    EXPECT_EQ(cut.out, "Report of 2 games written to " + in("c.html") + "\n");
}

}  // namespace
