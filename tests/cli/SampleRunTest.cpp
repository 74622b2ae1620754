// --sample on real matches of deterministic engines (the sample engine on a fixed node budget, the
// trivial engine) from the shipped openings: every entry of each format read back independently
// and checked against the JSON records of the same games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/TestScripts.h"
#include "tests/support/MatchProcess.h"
#include "tests/support/RecordParsers.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

namespace {

using Args = std::vector<std::string>;

// One training position as the formats describe it: the stones before the move (x, y), the move,
// the result for the mover (0 loss, 1 draw, 2 win), the board size and the rule code.
struct Entry {
    std::vector<std::pair<int, int>> position;
    std::pair<int, int> move;
    int result = 0;
    int size = 20;
    int rule = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    os << "[";
    for (const auto& [x, y] : e.position) {
        os << x << "," << y << " ";
    }
    return os << "] " << e.move.first << "," << e.move.second << " r" << e.result << " s"
              << e.size << " rule" << e.rule;
}

std::vector<Json> Records(const std::string& path) {
    std::vector<Json> records;
    std::istringstream in(MatchProcess::ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        records.push_back(ParseJson(line).value());
    }
    return records;
}

// Every engine move of the records, in record order, as an entry with the rule and size taken
// from the record.
std::vector<Entry> ExpectedEntries(const std::vector<Json>& records) {
    std::vector<Entry> entries;
    for (const Json& r : records) {
        const std::string result = r.at("result");
        const int winner = result == "1-0" ? 0 : result == "0-1" ? 1 : -1;
        const std::string rule = r.value("rule", "freestyle");
        const int ruleCode = rule == "renju" ? 4 : rule == "standard" ? 1 : 0;
        std::vector<std::pair<int, int>> moves;
        for (const Json& m : r.at("moves")) {
            moves.emplace_back(m.at(0).get<int>(), m.at(1).get<int>());
        }
        std::size_t end = moves.size() - (r.at("end") == "forbidden" ? 1 : 0);
        for (std::size_t i = r.at("opening_moves").get<int>(); i < end; ++i) {
            const int side = static_cast<int>(i % 2);
            entries.push_back({{moves.begin(), moves.begin() + i},
                               moves[i],
                               winner < 0 ? 1 : winner == side ? 2 : 0,
                               r.value("board_size", 20),
                               ruleCode});
        }
    }
    return entries;
}

std::pair<int, int> Cell(std::string_view pos) {
    return {pos[0] - 'a', std::stoi(std::string(pos.substr(1))) - 1};
}

std::vector<std::pair<int, int>> Cells(std::string_view text) {
    std::vector<std::pair<int, int>> cells;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i + 1;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            ++j;
        }
        cells.push_back(Cell(text.substr(i, j - i)));
        i = j;
    }
    return cells;
}

std::vector<Entry> ReadCsv(const std::string& text, int size, int rule) {
    std::vector<Entry> entries;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t a = line.find(','), b = line.find(',', a + 1);
        EXPECT_NE(b, std::string::npos) << line;
        entries.push_back({Cells(line.substr(0, a)), Cell(line.substr(a + 1, b - a - 1)),
                           std::stoi(line.substr(b + 1)), size, rule});
    }
    return entries;
}

std::uint32_t Le(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) {
        v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
    }
    return v;
}

std::pair<int, int> Unpacked(std::uint32_t packed) {
    return {static_cast<int>(packed >> 5 & 31), static_cast<int>(packed & 31)};
}

// bin: result:2 ply:9 size:5 | rule:3 move:13, then ply cells, all little-endian 16-bit words.
std::vector<Entry> ReadBin(const std::string& bytes) {
    std::vector<Entry> entries;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::uint32_t w0 = Le(bytes, at, 2), w1 = Le(bytes, at + 2, 2);
        Entry e;
        e.result = w0 & 3;
        const int ply = w0 >> 2 & 511;
        e.size = w0 >> 11;
        e.rule = w1 & 7;
        e.move = Unpacked(w1 >> 3);
        at += 4;
        for (int i = 0; i < ply; ++i, at += 2) {
            e.position.push_back(Unpacked(Le(bytes, at, 2)));
        }
        entries.push_back(e);
    }
    return entries;
}

// binpack: per game an 8-byte head, the opening's cells, then 4 bytes a move; every move is a
// position of the game (the results alternate with the side to move).
std::vector<Entry> ReadBinpack(const std::string& bytes) {
    std::vector<Entry> entries;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::uint32_t h0 = Le(bytes, at, 4), h1 = Le(bytes, at + 4, 4);
        const int size = h0 & 31, rule = h0 >> 5 & 7, result = h0 >> 8 & 15;
        const int totalPly = h0 >> 12 & 1023, initPly = h0 >> 22 & 1023;
        const int moveCount = static_cast<int>(h1 >> 14);
        EXPECT_EQ(h1 & 0x3FFF, 0u);  // the game tag
        EXPECT_EQ(totalPly, initPly + moveCount);
        at += 8;
        std::vector<std::pair<int, int>> position;
        for (int i = 0; i < initPly; ++i, at += 2) {
            position.push_back(Unpacked(Le(bytes, at, 2)));
        }
        for (int i = 0; i < moveCount; ++i, at += 4) {
            const std::uint32_t m = Le(bytes, at, 2);
            EXPECT_EQ(m & 63, 7u);  // first and last of its multipv, no evaluation, no pass
            EXPECT_EQ(Le(bytes, at + 2, 2), 0u);
            const std::pair<int, int> move = Unpacked(m >> 6);
            entries.push_back({position, move, i % 2 == 0 ? result : 2 - result, size, rule});
            position.push_back(move);
        }
    }
    return entries;
}

std::string Lz4Decoded(const std::string& path) {
    const std::string out = path + ".decoded";
    EXPECT_EQ(std::system(("lz4 -d -q -f '" + path + "' '" + out + "'").c_str()), 0);
    return MatchProcess::ReadFile(out);
}

// What a reader of the page prints, a line an entry: "position,move,result", then " size S rule
// R" in the binary formats (csv lines take `size` and `rule`).
std::vector<Entry> ReaderEntries(const std::string& printed, int size, int rule) {
    std::vector<Entry> entries;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);) {
        const std::size_t blank = line.find(' ');
        std::vector<Entry> one = ReadCsv(line.substr(0, blank) + "\n", size, rule);
        if (blank != std::string::npos) {
            EXPECT_EQ(std::sscanf(line.c_str() + blank, " size %d rule %d", &one.at(0).size,
                                  &one.at(0).rule),
                      2)
                << line;
        }
        entries.push_back(one.at(0));
    }
    return entries;
}

// What the page's two readers, the Python script and the C++ program built from the page, print
// for the sample file `path`.
std::vector<std::string> ReadersPrint(const std::string& path, const std::string& format, bool lz4) {
    const std::string python = "python3 '" + std::string(QUINTOR_SOURCE_DIR) +
                               "/scripts/read-samples.py' '" + path + "' " + format +
                               (lz4 ? " --lz4" : "");
    const std::string reader = std::string("'") + QUINTOR_READ_SAMPLES + "' " + format;
    const std::string cpp =
        lz4 ? "lz4 -dc '" + path + "' | " + reader : reader + " '" + path + "'";
    std::vector<std::string> printed;
    for (const std::string& command : {python, cpp}) {
        EXPECT_EQ(std::system((command + " > '" + path + ".printed'").c_str()), 0) << command;
        printed.push_back(MatchProcess::ReadFile(path + ".printed"));
    }
    return printed;
}

Args MatchArgs(Args extra) {
    Args args{"--settle-ms", "0", "--quiet", "--games", "4", "--openings", "default"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {SampleEngine(), EnginePath("sample-engine-easy")});
    return args;
}

}  // namespace

// Each format, plain and as an LZ4 frame, freestyle and renju: the entries are exactly the engine
// moves of the JSON records, in their order, as read here and by the page's two readers.
TEST(SampleRun, EveryFormatMatchesTheRecords) {
    struct Case {
        std::string format;
        bool lz4;
        std::string rule;
    };
    for (const Case& c : {Case{"csv", false, "freestyle"}, Case{"bin", false, "renju"},
                          Case{"binpack", false, "freestyle"}, Case{"binpack", true, "renju"},
                          Case{"csv", true, "standard"}}) {
        SCOPED_TRACE(c.format + (c.lz4 ? " lz4 " : " ") + c.rule);
        ScratchDir dir;
        const std::string json = dir.Path() + "m.jsonl", samples = dir.Path() + "s";
        Args sample{"--rule", c.rule, "--json", json, "--sample", "file=" + samples};
        if (c.lz4) {
            sample.push_back("lz4");  // among the key=value words, anywhere
        }
        sample.push_back("format=" + c.format);
        const MatchProcess::Result r = RunMatch(MatchArgs(sample), dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Entry> expected = ExpectedEntries(Records(json));
        ASSERT_GT(expected.size(), 8u);
        const std::string bytes = c.lz4 ? Lz4Decoded(samples) : MatchProcess::ReadFile(samples);
        const int rule = expected.front().rule;
        const std::vector<Entry> read = c.format == "csv"   ? ReadCsv(bytes, 20, rule)
                                        : c.format == "bin" ? ReadBin(bytes)
                                                            : ReadBinpack(bytes);
        EXPECT_EQ(read, expected);
        for (const std::string& printed : ReadersPrint(samples, c.format, c.lz4)) {
            EXPECT_EQ(ReaderEntries(printed, 20, rule), expected);
        }
    }
}

// freq keeps a part of the moves, the same part for the same seed whether the games are played in
// one run or in shards; another seed keeps another part.
TEST(SampleRun, KeptMovesDependOnTheSeedAndTheGameAlone) {
    ScratchDir dir;
    const auto csv = [&](const std::string& name, const std::string& seed, Args extra) {
        const std::string path = dir.Path() + name;
        extra.insert(extra.end(), {"--sample", "file=" + path, "freq=0.5", "seed=" + seed});
        const MatchProcess::Result r = RunMatch(MatchArgs(extra), dir.Path());
        EXPECT_EQ(r.status, 0) << r.err;
        return MatchProcess::ReadFile(path);
    };
    const std::string json = dir.Path() + "all.jsonl";
    const std::string one = csv("one.csv", "7", {"--json", json});
    const std::string shards =
        csv("s1.csv", "7", {"--shard", "1/2"}) + csv("s2.csv", "7", {"--shard", "2/2"});
    const std::string other = csv("other.csv", "8", {});
    const std::vector<Entry> kept = ReadCsv(one, 20, 0);
    const std::vector<Entry> all = ExpectedEntries(Records(json));
    EXPECT_EQ(shards, one);  // the shards split the games in order
    EXPECT_NE(other, one);
    EXPECT_GT(kept.size(), all.size() / 4);
    EXPECT_LT(kept.size(), all.size() * 3 / 4);
    std::size_t next = 0;  // every kept entry is one of the games' moves, in order
    for (const Entry& e : kept) {
        while (next < all.size() && !(all[next] == e)) {
            ++next;
        }
        ASSERT_LT(next, all.size()) << e;
    }
}

// A mistake in --sample is refused before any game, naming the key; exit status 2.
TEST(SampleRun, BadSampleWordsAreRefused) {
    ScratchDir dir;
    struct Case {
        std::string words;
        std::string error;
    };
    for (const Case& c : {Case{"format=pgn", "for format"}, Case{"freq=1.5", "for freq"},
                          Case{"freq=-0.1", "for freq"}, Case{"depth=3", "unknown key 'depth'"},
                          Case{"lz4=1", "--sample: lz4 takes no value ('lz4=1')"},
                          Case{"file=" + dir.Path() + "none/s.csv", "--sample: "},
                          Case{"format=bin", "--sample needs file=FILE"}}) {
        SCOPED_TRACE(c.words);
        Args args{"--settle-ms", "0", "--quiet", "--json", dir.Path() + "m.jsonl", "--sample"};
        args.push_back(c.words);
        if (c.words.rfind("file=", 0) != 0) {
            args.push_back("file=" + dir.Path() + "s.csv");
        }
        if (c.words == "format=bin") {
            args.pop_back();
        }
        args.insert(args.end(), {SampleEngine(), TrivialEngine()});
        const MatchProcess::Result r = RunMatch(args, dir.Path());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(MatchProcess::ReadFile(dir.Path() + "m.jsonl"), "");
    }
}

namespace {

// A quick match of two deterministic engines, a line engine and a file engine.
Args QuickSampleMatch(Args extra) {
    Args args{"--settle-ms", "0", "--quiet", "-j", "4", "--games", "24", "--openings", "default"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"line:" + EnginePath("sample-line-engine"),
                             EnginePath("sample-engine-easy")});
    return args;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// Shards, each with its own sample file, joined by merge --samples in whatever order they are
// named: the file and its index are those of one run, byte for byte, in every format. The csv
// files pass 64 KiB: more than one LZ4 block.
TEST(SampleRun, ShardsMergedEqualOneRun) {
    for (const std::string format : {"csv", "bin", "binpack"}) {
        for (const bool lz4 : {false, true}) {
            SCOPED_TRACE(format + (lz4 ? " lz4" : ""));
            ScratchDir dir;
            const std::string at = dir.Path();
            const auto sampled = [&](const std::string& name, Args extra) {
                extra.insert(extra.end(), {"-n", "32", "--sample", "file=" + at + name,
                                           format == "csv" ? "freq=1" : "freq=0.7",
                                           "format=" + format, "seed=5"});
                if (lz4) {
                    extra.push_back("lz4");
                }
                const MatchProcess::Result r = RunMatch(QuickSampleMatch(extra), at);
                EXPECT_EQ(r.status, 0) << r.err;
            };
            sampled("one", {});
            for (const std::string shard : {"1", "2", "3"}) {
                sampled("shard-" + shard, {"--shard", shard + "/3"});
            }
            const MatchProcess::Result merged = RunMatch(
                {"merge", "--samples", at + "all", at + "shard-3", at + "shard-1", at + "shard-2"},
                at);
            ASSERT_EQ(merged.status, 0) << merged.err;
            EXPECT_EQ(merged.out, "Samples: 32 of 32 games into " + at + "all\n");
            const std::string one = MatchProcess::ReadFile(at + "one");
            if (format == "csv") {
                EXPECT_GT(lz4 ? Lz4Decoded(at + "one").size() : one.size(), 1u << 16);
            }
            EXPECT_TRUE(MatchProcess::ReadFile(at + "all") == one);
            EXPECT_EQ(MatchProcess::ReadFile(at + "all.games"),
                      MatchProcess::ReadFile(at + "one.games"));
        }
    }
}

// A run killed in mid-write leaves its records, a part of its samples and no index line; a run
// with --resume writes the samples afresh from the records and plays the rest: the file is that
// of an uninterrupted run. Without --resume, a run appending to the file cuts off the unfinished
// run's bytes, and merge names the games missing.
TEST(SampleRun, ResumedRunEqualsAnUninterruptedOne) {
    ScratchDir dir;
    const std::string at = dir.Path();
    const auto sample = [&](const std::string& file, Args extra) {
        extra.insert(extra.end(), {"--sample", "file=" + at + file, "format=bin", "lz4", "freq=0.5"});
        return QuickSampleMatch(extra);
    };
    ASSERT_EQ(RunMatch(sample("whole.bin", {"--json", at + "whole.jsonl"}), at).status, 0);
    // The killed run: ten records, the samples cut short, no index.
    std::istringstream records(MatchProcess::ReadFile(at + "whole.jsonl"));
    std::string tenRecords;
    for (std::string line; std::count(tenRecords.begin(), tenRecords.end(), '\n') < 10 &&
                           std::getline(records, line);) {
        tenRecords += line + "\n";
    }
    WriteText(at + "m.jsonl", tenRecords);
    const std::string samples = MatchProcess::ReadFile(at + "whole.bin");
    WriteText(at + "s.bin", samples.substr(0, samples.size() / 3));
    const MatchProcess::Result r =
        RunMatch(sample("s.bin", {"--json", at + "m.jsonl", "--resume"}), at);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(MatchProcess::ReadFile(at + "s.bin") == samples);
    EXPECT_EQ(MatchProcess::ReadFile(at + "s.bin.games"),
              MatchProcess::ReadFile(at + "whole.bin.games"));

    // Shard 1's run, then a run killed after writing a little: the next run there cuts it off.
    ASSERT_EQ(RunMatch(sample("shard.bin", {"--shard", "1/3"}), at).status, 0);
    const std::string first = MatchProcess::ReadFile(at + "shard.bin");
    std::ofstream(at + "shard.bin", std::ios::binary | std::ios::app) << "half a frame";
    const MatchProcess::Result appended = RunMatch(sample("shard.bin", {"--shard", "2/3"}), at);
    ASSERT_EQ(appended.status, 0) << appended.err;
    EXPECT_NE(appended.err.find("warning: --sample: " + at +
                                "shard.bin: the 12 bytes a run that did not finish wrote are cut off"),
              std::string::npos)
        << appended.err;
    EXPECT_EQ(MatchProcess::ReadFile(at + "shard.bin").substr(0, first.size()), first);
    const MatchProcess::Result merged =
        RunMatch({"merge", "--samples", at + "two.bin", at + "shard.bin"}, at);
    EXPECT_EQ(merged.status, 1) << merged.err;
    EXPECT_EQ(merged.out, "Samples: 16 of 24 games into " + at + "two.bin\n");
    EXPECT_NE(merged.err.find("8 of 24 games are missing: 17-24"), std::string::npos)
        << merged.err;
    // Its two frames joined into one: what lz4 reads is the same.
    EXPECT_EQ(Lz4Decoded(at + "two.bin"), Lz4Decoded(at + "shard.bin"));
}

// What does not belong together is refused, naming the file, before anything is written or
// played: samples of another schedule or other settings, a game in two files, files without
// their index.
TEST(SampleRun, MergeAndAppendRefuseFilesOfAnotherSchedule) {
    ScratchDir dir;
    const std::string at = dir.Path();
    const auto run = [&](Args extra) {
        const MatchProcess::Result r = RunMatch(QuickSampleMatch(extra), at);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    run({"--shard", "1/2", "--sample", "file=" + at + "a.csv"});
    run({"--shard", "2/2", "--sample", "file=" + at + "b.csv"});
    run({"--shard", "2/2", "-n", "12", "--sample", "file=" + at + "other.csv"});
    run({"--shard", "2/2", "--sample", "file=" + at + "bin.csv", "format=bin"});
    WriteText(at + "bare.csv", ",a1,2\n");
    struct Case {
        Args files;
        int status;
        std::string error;
    };
    for (const Case& c : {
             Case{{"a.csv", "other.csv"}, 2, "other.csv.games: the samples of another schedule"},
             Case{{"a.csv", "bin.csv"}, 2,
                  "bin.csv.games: samples written with format=csv freq=1.0 seed=0, not "
                  "format=bin freq=1.0 seed=0"},
             Case{{"a.csv", "b.csv", "a.csv"}, 2, "game 1 is in both " + at + "a.csv and " + at + "a.csv"},
             Case{{"a.csv", "bare.csv"}, 2, "bare.csv: no " + at + "bare.csv.games beside it"},
             Case{{"a.csv", "b.csv", "all.csv"}, 2, "the joined file cannot be one of"},
             Case{{"b.csv"}, 1, "12 of 24 games are missing: 1-12"},
         }) {
        SCOPED_TRACE(c.files.back());
        WriteText(at + "all.csv", "");
        Args args{"merge", "--samples", at + "all.csv"};
        for (const std::string& file : c.files) {
            args.push_back(at + file);
        }
        const MatchProcess::Result r = RunMatch(args, at);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        if (c.status == 2) {
            EXPECT_EQ(MatchProcess::ReadFile(at + "all.csv"), "");
        }
    }
    // A run that would add to the samples of another schedule plays no game.
    const std::string before = MatchProcess::ReadFile(at + "other.csv");
    const MatchProcess::Result r = RunMatch(
        QuickSampleMatch({"--json", at + "m.jsonl", "--sample", "file=" + at + "other.csv"}), at);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--sample: " + at + "other.csv.games: the samples of another schedule"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(MatchProcess::ReadFile(at + "m.jsonl"), "");
    EXPECT_EQ(MatchProcess::ReadFile(at + "other.csv"), before);
}
