// Bad engine names given to the real quintor-match: a name that matches no file stops it before
// any game with exit status 2 and a message naming the engine as typed; a file that is found but
// cannot be started loses every game with 105; non-ASCII names and patterns play.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/MatchProcess.h"
#include "tests/support/RecordParsers.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

Args Match(const std::string& engine1, const std::string& engine2, const std::string& json) {
    return {"--games", "2", "--settle-ms", "0", "--quiet", "--json", json, engine1, engine2};
}

std::vector<Json> Records(const std::string& path) {
    std::vector<Json> records;
    std::istringstream lines(MatchProcess::ReadFile(path));
    for (std::string line; std::getline(lines, line);) {
        const auto record = ParseJson(line);
        EXPECT_TRUE(record.has_value()) << line;
        if (record) {
            records.push_back(*record);
        }
    }
    return records;
}

TEST(MatchNameTest, NameMatchingNoFileExitsTwoNamingIt) {
    ScratchDir dir;
    std::string deep = dir.Path();
    while (deep.size() <= PATH_MAX) {
        deep += "sub/";
    }
    const std::string names[] = {
        "",
        "   ",
        dir.Path() + "motor-Žluťoučký",
        dir.Path() + "new\nline",
        dir.Path() + std::string(NAME_MAX + 1, 'e'),
        deep + "engine*",
    };
    for (const std::string& name : names) {
        for (const bool second : {false, true}) {
            SCOPED_TRACE("name '" + name.substr(0, 60) + "' as ENGINE" + (second ? "2" : "1"));
            const std::string json = dir.Path() + "games.json";
            const MatchProcess::Result r = RunMatch(
                second ? Match(TrivialEngine(), name, json) : Match(name, TrivialEngine(), json),
                dir.Path());
            EXPECT_EQ(r.status, 2);
            // The name is quoted as typed, a line feed shown as \x0a so the message stays one line.
            std::string shown = name;
            if (const auto lf = shown.find('\n'); lf != std::string::npos) {
                shown.replace(lf, 1, "\\x0a");
            }
            EXPECT_NE(r.err.find("engine not found: '" + shown + "'"), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(json));
        }
    }
}

TEST(MatchNameTest, FileThatCannotStartLosesEveryGameWith105) {
    ScratchDir dir;
    const std::string noRunBit = dir.Path() + "no-run-bit";
    fs::copy_file(TrivialEngine(), noRunBit);
    chmod(noRunBit.c_str(), 0644);
    const std::string noInterpreter = dir.Path() + "no-interpreter";
    std::ofstream(noInterpreter) << "echo 0,0 > tah.dat\n";
    chmod(noInterpreter.c_str(), 0755);
    const std::string directory = dir.Path() + "a-directory";
    fs::create_directory(directory);
    const struct {
        std::string engine;
        std::string reason;
    } cases[] = {{noRunBit, "no run permission"},
                 {noInterpreter, "not an executable format"},
                 {directory, "is a directory"}};
    for (const auto& [engine, reason] : cases) {
        SCOPED_TRACE(engine);
        const std::string json = dir.Path() + fs::path(engine).filename().string() + ".json";
        const MatchProcess::Result r = RunMatch(Match(engine, TrivialEngine(), json), dir.Path());
        // No game could be played; the engine and the reason were named at once.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("could not be started: " + reason + "\n"), std::string::npos) << r.err;
        const std::vector<Json> records = Records(json);
        ASSERT_EQ(records.size(), 2u);
        for (const Json& g : records) {
            EXPECT_EQ(g.at("end").get<std::string>(), "launch_failed");
            EXPECT_EQ(g.at("message").get<int>(), 105);
            EXPECT_EQ(g.at("reason").get<std::string>(), reason);
            // The engine that cannot start loses, whichever colour it has.
            const bool failedAsX =
                g.at("x").get<std::string>() == fs::path(engine).filename().string();
            EXPECT_EQ(g.at("result").get<std::string>(), failedAsX ? "0-1" : "1-0");
        }
    }
}

// A Czech name typed as a pattern ("?" is one letter, not one byte) and a name with blanks find
// their files and play; the records name the files found, in UTF-8.
TEST(MatchNameTest, CzechAndSpacedNamesPlay) {
    ScratchDir dir;
    fs::copy_file(TrivialEngine(), dir.Path() + "motor-Žluťoučký");
    fs::copy_file(TrivialEngine(), dir.Path() + "two words");
    const std::string json = dir.Path() + "games.json";
    const MatchProcess::Result r =
        RunMatch(Match(dir.Path() + "motor-?lu?ou?ký", dir.Path() + "two words", json), dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> records = Records(json);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("x").get<std::string>(), "motor-Žluťoučký");
    EXPECT_EQ(records[0].at("o").get<std::string>(), "two words");
    for (const Json& g : records) {
        EXPECT_EQ(g.at("end").get<std::string>(), "five");
    }
    EXPECT_NE(r.out.find("motor-Žluťoučký"), std::string::npos) << r.out;
}

}  // namespace
