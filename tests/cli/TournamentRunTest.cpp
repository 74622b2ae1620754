// Tournaments of more than two engines, resumed runs, shards and their merge, through the real
// quintor-match executable and real engines.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/TestScripts.h"
#include "tests/support/MatchProcess.h"
#include "tests/support/RecordParsers.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"
#include "tests/support/WaitFor.h"

namespace {

using Args = std::vector<std::string>;
namespace fs = std::filesystem;

Args With(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The JSON records of a file by game number, move times emptied; every line must parse.
std::map<int, std::string> RecordsByGame(const std::string& path) {
    std::map<int, std::string> games;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto json = ParseJson(line);
        EXPECT_TRUE(json.has_value()) << line;
        if (json) {
            const std::string timeless = std::regex_replace(
                std::regex_replace(line, std::regex(R"("move_ms":\[[0-9,]*\])"), "\"move_ms\":[]"),
                std::regex(R"re(,"peak_memory":\[[0-9a-z,]*\])re"), "");
            EXPECT_TRUE(games.emplace(json->at("game").get<int>(), timeless).second)
                << "game twice: " << line;
        }
    }
    return games;
}

std::size_t LineCount(const std::string& path) {
    const std::string text = MatchProcess::ReadFile(path);
    return std::count(text.begin(), text.end(), '\n');
}

// Three engines, two of them with the same file name (a copy of the trivial engine called
// sample-engine): the records follow the schedule with distinct names and carry it, and the
// summary ranks the engines and gives the crosstable, in text and in the JSON document.
TEST(TournamentRun, RoundRobinOfThreeEngines) {
    ScratchDir dir;
    fs::create_directory(dir.Path() + "copy");
    const std::string copy = dir.Path() + "copy/sample-engine";
    fs::copy_file(TrivialEngine(), copy);
    const std::string json = dir.Path() + "t.jsonl", summary = dir.Path() + "s.json";
    const MatchProcess::Result r = RunMatch(Fast({"-n", "2", "--json", json, "--summary-json",
                                                  summary, SampleEngine(), TrivialEngine(), copy}),
                                            dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<int, std::string> records = RecordsByGame(json);
    ASSERT_EQ(records.size(), 6u);
    const char* expected[6][2] = {
        {"sample-engine", "trivial-engine"},   {"trivial-engine", "sample-engine"},
        {"sample-engine", "sample-engine#2"},  {"sample-engine#2", "sample-engine"},
        {"trivial-engine", "sample-engine#2"}, {"sample-engine#2", "trivial-engine"},
    };
    for (const auto& [game, line] : records) {
        const Json j = *ParseJson(line);
        EXPECT_EQ(j.at("x").get<std::string>(), expected[game - 1][0]) << game;
        EXPECT_EQ(j.at("o").get<std::string>(), expected[game - 1][1]) << game;
        EXPECT_EQ(j.at("schedule").at("engines").size(), 3u);
        EXPECT_EQ(j.at("schedule").at("engines").at(2).get<std::string>(), "sample-engine#2");
        EXPECT_EQ(j.at("schedule").at("tournament").get<std::string>(), "round-robin");
    }
    EXPECT_EQ(r.out.rfind("Games: 6 of 6 finished\nRank  Engine ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("   1  sample-engine        4  100.0 %     +inf  -\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Crosstable"), std::string::npos) << r.out;
    const auto doc = ParseJson(MatchProcess::ReadFile(summary));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->at("games").at("finished").get<int>(), 6);
    EXPECT_EQ(doc->at("ranking").at(0).at("engine").get<std::string>(), "sample-engine");
    EXPECT_EQ(doc->at("ranking").at(0).at("elo").get<std::string>(), "+inf");
    EXPECT_EQ(doc->at("crosstable").size(), 6u);
}

// A round robin of four engines from the shipped openings at -j 2, stopped by SIGINT, its record
// files then cut short in the middle of a line as by a power loss, and resumed: the warning names
// each file, only the missing games are played, the earlier lines stay byte for byte, and records
// and summary equal those of an uninterrupted run.
TEST(TournamentRun, InterruptedAndResumedEqualsUninterrupted) {
    ScratchDir dir;
    // Engines without sanitizers, so the sanitizer build plays as fast; one of them slowed down so
    // that the interrupt comes before the end.
    const std::string slow = Script(dir.Path(), "slow-guide",
                                    "sleep 0.02\nexec '" + EnginePath("guide/guide-c") + "'\n");
    const Args engines = {slow, TrivialEngine(), EnginePath("guide/guide-c"),
                          EnginePath("fill-engine")};
    const Args schedule = {"-n", "2", "-j", "2", "--openings", "default"};

    const std::string fullJson = dir.Path() + "full.jsonl", fullSummary = dir.Path() + "full.json";
    const MatchProcess::Result full = RunMatch(
        Fast(With(With(schedule, {"--json", fullJson, "--summary-json", fullSummary}), engines)),
        dir.Path());
    ASSERT_EQ(full.status, 0) << full.err;

    const std::string json = dir.Path() + "r.jsonl", sgf = dir.Path() + "r.sgf",
                      summary = dir.Path() + "r.json";
    const Args files = {"--json", json, "--sgf", sgf, "--summary-json", summary};
    {
        MatchProcess first(Fast(With(With(schedule, files), engines)), dir.Path());
        ASSERT_TRUE(WaitFor([&] { return LineCount(json) >= 3; }));
        first.Signal(SIGINT);
        ASSERT_EQ(first.Wait().status, 130);
    }
    const std::size_t kept = LineCount(json);
    ASSERT_LT(kept, 12u) << "the run ended before the interrupt: nothing left to resume";
    ASSERT_EQ(LineCount(sgf), kept);
    std::ofstream(json, std::ios::app) << "{\"game\":12,\"x\":\"slo";
    std::ofstream(sgf, std::ios::app) << "(;FF[4]GM[4]SZ[20";
    const std::string before = MatchProcess::ReadFile(json);

    const MatchProcess::Result resumed =
        RunMatch(Fast(With(With(schedule, With(files, {"--resume"})), engines)), dir.Path());
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_NE(resumed.err.find(json + ": the last line was cut short"), std::string::npos)
        << resumed.err;
    EXPECT_NE(resumed.err.find(sgf + ": the last line was cut short"), std::string::npos)
        << resumed.err;
    const std::string after = MatchProcess::ReadFile(json);
    const std::size_t whole = before.rfind('\n') + 1;
    EXPECT_EQ(after.substr(0, whole), before.substr(0, whole)) << "earlier records changed";
    EXPECT_EQ(RecordsByGame(json), RecordsByGame(fullJson));
    EXPECT_EQ(LineCount(sgf), 12u) << "SGF records for the new games only";
    EXPECT_EQ(WithoutMoveTimes(resumed.out), WithoutMoveTimes(full.out));
    EXPECT_EQ(MatchProcess::ReadFile(summary), MatchProcess::ReadFile(fullSummary));

    // Resuming a finished run plays nothing and prints the same summary.
    const MatchProcess::Result again =
        RunMatch(Fast(With(With(schedule, With(files, {"--resume"})), engines)), dir.Path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(WithoutMoveTimes(again.out), WithoutMoveTimes(full.out));
    EXPECT_EQ(MatchProcess::ReadFile(json), after);
}

// Records that do not belong to the schedule, or lines that are not records, are refused before
// any game, with the file and line, exit status 2, and the file left exactly as it was.
TEST(TournamentRun, ResumeRefusesRecordsOfAnotherSchedule) {
    ScratchDir dir;
    const Args engines = {SampleEngine(), TrivialEngine(), EnginePath("guide/guide-c")};
    const std::string json = dir.Path() + "r.jsonl";
    ASSERT_EQ(RunMatch(Fast(With({"-n", "2", "--json", json}, engines)), dir.Path()).status, 0);
    const std::string records = MatchProcess::ReadFile(json);
    const std::string bad = dir.Path() + "bad.jsonl";
    std::ofstream(bad) << records.substr(0, records.find('\n') + 1) << "not json\n";
    // A write cut short in the middle, other records after it: refused too, since the run would
    // append after it and the line would stay.
    const std::string cut = dir.Path() + "cut.jsonl";
    const std::size_t second = records.find('\n') + 1;
    std::ofstream(cut) << records.substr(0, second + 20) << "\n" << records.substr(second);
    const struct {
        Args args;
        std::string message;
    } cases[] = {
        {With({"-n", "4", "--json", json}, engines),
         json + ":1: game 1 belongs to another schedule (sample-engine, trivial-engine, guide-c; "
                "round-robin, 2 games per pairing, 1 round; no openings) than this one"},
        {With({"--json", json}, {engines[1], engines[0], engines[2]}),
         json + ":1: game 1 belongs to another schedule"},
        {With({"--rule", "renju", "--json", json}, engines),
         json + ":1: game 1 belongs to another schedule (sample-engine, trivial-engine, guide-c; "
                "round-robin, 2 games per pairing, 1 round; no openings) than this one "
                "(sample-engine, trivial-engine, guide-c; round-robin, 2 games per pairing, 1 "
                "round; no openings; renju on 20x20)"},
        {With({"--shard", "2/3", "--json", json}, engines),
         json + ":1: game 1 is not among the games 3 to 4 played here"},
        {With({"--json", bad}, engines), bad + ":2: not a game record of quintor-match"},
        {With({"--json", cut}, engines), cut + ":2: not a game record of quintor-match"},
    };
    for (const auto& c : cases) {
        const std::string file = c.args[c.args.size() - 4];
        const std::string kept = MatchProcess::ReadFile(file);
        const MatchProcess::Result r = RunMatch(Fast(With({"--resume"}, c.args)), dir.Path());
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find("quintor-match: cannot resume: " + c.message), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(MatchProcess::ReadFile(file), kept);
    }
}

// Four shards of a gauntlet, merged, give the summary of one run over the whole schedule; merge
// refuses a game given twice and records of another schedule, and names the missing games.
TEST(TournamentRun, ShardsMergeToOneRun) {
    ScratchDir dir;
    fs::create_directory(dir.Path() + "copy");
    fs::copy_file(EnginePath("guide/guide-c"), dir.Path() + "copy/guide-c");
    const Args engines = {EnginePath("guide/guide-c"), TrivialEngine(), EnginePath("fill-engine"),
                          dir.Path() + "copy/guide-c"};
    const Args schedule = {"--tournament", "gauntlet", "-n", "2", "--rounds", "2"};
    const std::string one = dir.Path() + "one.jsonl", oneSummary = dir.Path() + "one.json";
    const MatchProcess::Result single =
        RunMatch(Fast(With(With(schedule, {"--json", one, "--summary-json", oneSummary}), engines)),
                 dir.Path());
    ASSERT_EQ(single.status, 0) << single.err;
    Args shards;
    for (int i = 1; i <= 4; ++i) {
        shards.push_back(dir.Path() + "shard-" + std::to_string(i) + ".jsonl");
        const MatchProcess::Result r = RunMatch(
            Fast(
                With(With(schedule, {"--shard", std::to_string(i) + "/4", "--json", shards.back()}),
                     engines)),
            dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind("Games: 3 of 3 finished\n", 0), 0u) << r.out;
    }
    const std::string merged = dir.Path() + "merged.json";
    const MatchProcess::Result m =
        RunMatch(With({"merge", "--summary-json", merged}, shards), dir.Path());
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(WithoutMoveTimes(m.out), WithoutMoveTimes(single.out));
    EXPECT_EQ(MatchProcess::ReadFile(merged), MatchProcess::ReadFile(oneSummary));

    const MatchProcess::Result missing = RunMatch({"merge", shards[0], shards[3]}, dir.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("6 of 12 games are missing: 4-9"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out.rfind("Games: 6 of 12 finished\n", 0), 0u) << missing.out;

    const MatchProcess::Result twice = RunMatch({"merge", shards[1], one}, dir.Path());
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find(one + ":4: game 4 is there twice: also at " + shards[1] + ":1"),
              std::string::npos)
        << twice.err;

    const std::string other = dir.Path() + "other.jsonl";
    ASSERT_EQ(RunMatch(Fast({"--json", other, engines[1], engines[2]}), dir.Path()).status, 0);
    const MatchProcess::Result foreign = RunMatch({"merge", one, other}, dir.Path());
    EXPECT_EQ(foreign.status, 2);
    EXPECT_NE(foreign.err.find(other + ":1: game 1 belongs to another schedule"), std::string::npos)
        << foreign.err;
    EXPECT_EQ(RunMatch({"merge"}, dir.Path()).status, 2);
}

}  // namespace
