// --sample on real matches of deterministic engines (the sample engine on a fixed node budget, the
// trivial engine) from the shipped openings: every entry of each format read back independently
// and checked against the JSON records of the same games.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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

Args MatchArgs(Args extra) {
    Args args{"--settle-ms", "0", "--quiet", "--games", "4", "--openings", "default"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {SampleEngine(), EnginePath("sample-engine-easy")});
    return args;
}

}  // namespace

// Each format, plain and as an LZ4 frame, freestyle and renju: the entries are exactly the engine
// moves of the JSON records, in their order.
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
