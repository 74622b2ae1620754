#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cmdline/Escape.h"
#include "match/records/JsonWriter.h"
#include "match/records/PgnWriter.h"
#include "match/records/RecordFile.h"
#include "match/records/RecordReader.h"
#include "match/records/RecordSet.h"
#include "match/records/SgfWriter.h"
#include "match/schedule/ScheduleTag.h"
#include "tests/match/TestGames.h"
#include "tests/support/RecordParsers.h"
#include "tests/support/ScratchDir.h"

using namespace quintor::game;
using namespace quintor::cmdline;
using namespace quintor::match;

namespace quintor::match {

namespace {

// Well-formed UTF-8 passes unchanged; each byte that is not part of a valid sequence becomes
// one U+FFFD.
TEST(Escape, ValidUtf8) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"Kolečko ĚŠČŘŽ", "Kolečko ĚŠČŘŽ"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // U+1F600
        {"a\xFF"
         "b",
         "a" + r + "b"},                      // never valid
        {"\x80", r},                          // stray continuation byte
        {"\xC0\xAF", r + r},                  // overlong '/'
        {"\xE0\x80\xAF", r + r + r},          // overlong, three bytes
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xC4", r},                          // cut at the end
        {"\xC4z", r + "z"},                   // cut by an ASCII byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Escape::ValidUtf8(c.in), c.out) << c.in;
    }
}

TEST(Escape, JsonStringAndSgfValue) {
    EXPECT_EQ(Escape::JsonString("a\"b\\c\n\t\x01\x7f/"), R"("a\"b\\c\n\t\u0001\u007f/")");
    EXPECT_EQ(Escape::JsonString("\xFF"), "\"\xEF\xBF\xBD\"");
    EXPECT_EQ(Escape::SgfValue("a]b\\c[d:e"), "a\\]b\\\\c[d:e");
}

// The "schedule" member of the records of a match of `games` games between a and b.
std::string TwoEngineSchedule(int games) {
    return ScheduleTag::Make({"a", "b"}, ScheduleShape{2, TournamentKind::RoundRobin, games, 1}, "")
        .Json();
}

GameRecord SampleRecord(const std::string& xName, const std::string& oName) {
    GameRecord r;
    r.game = 7;
    r.xName = xName;
    r.oName = oName;
    r.xEngine = 1;
    r.outcome = Outcome(GameResult::OWins, GameEnd::IllegalMove, "answered 0,0, a taken cell");
    r.moves = {{0, 0}, {19, 19}, {3, 12}};
    r.moveMs = {5, 17, 0};
    return r;
}

// Names with every character that could break a record still give records that parse back to
// the same names (invalid UTF-8 replaced) and moves.
TEST(RecordWriters, HostileNamesParseBack) {
    const std::string names[] = {
        "engines/a]b\\c",  "q\"uote\\\"", "line\nbreak\r\ttab\x01\x1f",
        "bad\xFF\xC0utf8", "Kolečko]\\",  "",
        "(;B[aa])",
    };
    for (const std::string& name : names) {
        const GameRecord record = SampleRecord(name, "o " + name);
        const std::string json = JsonWriter::Format(record);
        ASSERT_EQ(json.back(), '\n');
        EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line per record";
        const auto v = ParseJson(json);
        ASSERT_TRUE(v.has_value()) << json;
        EXPECT_EQ(v->at("x").get<std::string>(), Escape::ValidUtf8(name));
        EXPECT_EQ(v->at("o").get<std::string>(), Escape::ValidUtf8("o " + name));

        const std::string sgf = SgfWriter::Format(record);
        const auto nodes = SgfReader::Parse(sgf);
        ASSERT_TRUE(nodes.has_value()) << sgf;
        EXPECT_EQ(nodes->front().find("PB")->second, Escape::ValidUtf8(name));
        EXPECT_EQ(nodes->front().find("PW")->second, Escape::ValidUtf8("o " + name));
        EXPECT_EQ(nodes->size(), 1 + record.moves.size());
    }
}

TEST(RecordWriters, JsonFields) {
    const auto v = ParseJson(JsonWriter::Format(SampleRecord("a", "b")));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->at("game").get<int>(), 7);
    EXPECT_EQ(v->at("first").get<std::string>(), "x");
    EXPECT_EQ(v->at("result").get<std::string>(), "0-1");
    EXPECT_EQ(v->at("end").get<std::string>(), "illegal_move");
    EXPECT_EQ(v->at("message").get<int>(), 108);
    ASSERT_EQ(v->at("moves").size(), 3u);
    EXPECT_EQ(v->at("moves").at(1).at(0).get<int>(), 19);
    EXPECT_EQ(v->at("moves").at(2).at(1).get<int>(), 12);
    EXPECT_EQ(v->at("move_ms").at(1).get<int>(), 17);

    GameRecord five = SampleRecord("a", "b");
    five.outcome.end = GameEnd::Five;
    EXPECT_TRUE(ParseJson(JsonWriter::Format(five))->at("message").is_null());
    EXPECT_TRUE(v->at("opening").is_null());
    EXPECT_EQ(v->at("opening_moves").get<int>(), 0);
}

// A game from an opening names its line and the number of its moves in both records; the SGF
// says so in a comment and keeps the opening's stones as its first move nodes.
TEST(RecordWriters, OpeningFields) {
    GameRecord record = SampleRecord("a", "b");
    record.opening = 42;
    record.openingMoves = 2;
    const auto v = ParseJson(JsonWriter::Format(record));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->at("opening").get<int>(), 42);
    EXPECT_EQ(v->at("opening_moves").get<int>(), 2);
    const auto nodes = SgfReader::Parse(SgfWriter::Format(record));
    ASSERT_TRUE(nodes.has_value());
    EXPECT_EQ(nodes->front().find("C")->second,
              "Opening from line 42: the first 2 moves were placed before the engines played.");
    EXPECT_EQ(nodes->size(), 4u);
    EXPECT_EQ(SgfReader::Parse(SgfWriter::Format(SampleRecord("a", "b")))->front().count("C"), 0u);
}

// The symmetry of a turned opening is kept in the JSON record (absent when the opening was not
// turned, so older records read as before) and named in the SGF comment.
TEST(RecordWriters, OpeningSymmetry) {
    GameRecord record = SampleRecord("a", "b");
    record.opening = 3;
    record.openingMoves = 2;
    record.symmetry = "rotate270";
    const std::string schedule =
        ScheduleTag::Make({"a", "b"}, ScheduleShape{2, TournamentKind::RoundRobin, 2, 1}, "")
            .Json();
    const std::string line = JsonWriter::Format(record, schedule);
    const Result<RecordReader::Entry> read =
        RecordReader::ParseLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(read->record.symmetry, "rotate270");
    EXPECT_EQ(ParseJson(JsonWriter::Format(SampleRecord("a", "b")))->count("symmetry"), 0u);
    EXPECT_EQ(SgfReader::Parse(SgfWriter::Format(record))->front().find("C")->second,
              "Opening from line 3 (rotate270): the first 2 moves were placed before the engines "
              "played.");
}

// A PGN game: the seven tags of the roster with White the side that moved first, the board and
// the rule, and a comment with the end, the reason and the moves (in the openings' pos format)
// before the result; quotes and backslashes in a name are escaped, control characters blanked,
// braces kept out of the comment.
TEST(RecordWriters, PgnGame) {
    GameRecord record = SampleRecord("x \"q\" \\", "o\tb");
    record.outcome.cause = "answered {a}";
    record.opening = 5;
    record.openingMoves = 1;
    record.symmetry = "mirror_x";
    record.rules = {Rule::Renju, 15};
    EXPECT_EQ(PgnWriter::Format(record, "2026.01.02"),
              "[Event \"quintor-match\"]\n[Site \"?\"]\n[Date \"2026.01.02\"]\n[Round \"7\"]\n"
              "[White \"x \\\"q\\\" \\\\\"]\n[Black \"o b\"]\n[Result \"0-1\"]\n"
              "[Board \"15x15\"]\n[Rule \"renju\"]\n\n"
              "{illegal_move: answered a ; opening from line 5 (mirror_x), 1 moves; moves: a1\nt20 "
              "d13} 0-1\n\n");
    GameRecord draw = SampleRecord("a", "b");
    draw.outcome = Outcome(GameResult::Draw, GameEnd::FullBoard, "");
    draw.moves.assign(400, {21, 21});
    const std::string text = PgnWriter::Format(draw, PgnWriter::Today());
    EXPECT_NE(text.find("[Result \"1/2-1/2\"]\n"), std::string::npos);
    EXPECT_NE(text.find("v22} 1/2-1/2\n\n"), std::string::npos);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        EXPECT_LE(end - start, 79u);
    }
    EXPECT_EQ(PgnWriter::Today().size(), 10u);
}

// RE tells the winner and whether the loser's engine failed; moves alternate B (X) and W.
TEST(RecordWriters, SgfResultAndMoves) {
    const struct {
        GameResult result;
        GameEnd end;
        std::string re;
    } cases[] = {
        {GameResult::XWins, GameEnd::Five, "B+"},
        {GameResult::OWins, GameEnd::Five, "W+"},
        {GameResult::XWins, GameEnd::BadAnswer, "B+F"},
        {GameResult::OWins, GameEnd::LaunchFailed, "W+F"},
        {GameResult::Draw, GameEnd::FullBoard, "0"},
    };
    for (const auto& c : cases) {
        GameRecord record = SampleRecord("a", "b");
        record.outcome = Outcome(c.result, c.end);
        const auto nodes = SgfReader::Parse(SgfWriter::Format(record));
        ASSERT_TRUE(nodes.has_value());
        const SgfNode& root = nodes->front();
        EXPECT_EQ(root.find("RE")->second, c.re);
        EXPECT_EQ(root.find("GC")->second, EndName(c.end));
        EXPECT_EQ(root.find("GM")->second, "4");
        EXPECT_EQ(root.find("SZ")->second, "20");
        EXPECT_EQ((*nodes)[1].find("B")->second, "aa");
        EXPECT_EQ((*nodes)[2].find("W")->second, "tt");
        EXPECT_EQ((*nodes)[3].find("B")->second, "dm");
    }
}

}  // namespace

}  // namespace quintor::match

namespace quintor::match {

namespace {

// Each engine's peak memory goes beside the move times, null for a side not known, and reads
// back; a record without it (made before it) reads as not known, and a negative peak is no
// record, nor is a limit per move of 0 or a pair that is not two.
TEST(RecordWriters, PeakMemory) {
    const std::string schedule = TwoEngineSchedule(2);
    GameRecord record = SampleRecord("a", "b");
    record.game = 1;
    record.peakMemory = {0, 67108864};
    const std::string line = JsonWriter::Format(record, schedule);
    EXPECT_NE(line.find(R"("move_ms":[5,17,0],"peak_memory":[null,67108864])"), std::string::npos)
        << line;
    const Result<RecordReader::Entry> read =
        RecordReader::ParseLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(read->record.peakMemory, record.peakMemory);

    record.peakMemory = {};
    const std::string old = JsonWriter::Format(record, schedule);
    EXPECT_EQ(old.find("peak_memory"), std::string::npos) << old;
    const Result<RecordReader::Entry> oldRead =
        RecordReader::ParseLine(old.substr(0, old.size() - 1));
    ASSERT_TRUE(oldRead) << oldRead.Message();
    EXPECT_EQ(oldRead->record.peakMemory, (std::array<std::uint64_t, 2>{}));
    for (const char* bad : {R"({"peak_memory":[-1,5],)", R"({"peak_memory":[5],)",
                            R"({"limit_ms":[0,5],)", R"({"limit_ms":[5],)"}) {
        EXPECT_FALSE(RecordReader::ParseLine(bad + old.substr(1))) << bad;
    }
}

// A game under another rule or board names both in its records, with the reason of a forbidden
// move; reading it back gives them to the record and its schedule tag. A record without them was
// played freestyle on 20 x 20, and the default game writes neither, as records always did. The
// time line engines took to start goes beside the move times, and only where there was one.
TEST(RecordWriters, RuleBoardAndCause) {
    const std::string schedule = TwoEngineSchedule(2);
    GameRecord record = SampleRecord("a", "b");
    record.game = 1;
    record.outcome = Outcome(GameResult::OWins, GameEnd::Forbidden, "double four");
    record.rules = {Rule::Renju, 15};
    record.startMs = {2150, 3};
    const std::string line = JsonWriter::Format(record, schedule);
    EXPECT_NE(line.find(R"("end":"forbidden","cause":"double four")"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("move_ms":[5,17,0],"start_ms":[2150,3])"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("rule":"renju","board_size":15)"), std::string::npos) << line;
    const Result<RecordReader::Entry> read =
        RecordReader::ParseLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(read->record.rules, record.rules);
    EXPECT_EQ(read->record.outcome.cause, "double four");
    EXPECT_EQ(read->record.startMs, record.startMs);
    EXPECT_EQ(read->tag.rules, record.rules);
    const auto sgf = SgfReader::Parse(SgfWriter::Format(record));
    ASSERT_TRUE(sgf.has_value());
    EXPECT_EQ(sgf->front().find("SZ")->second, "15");
    EXPECT_EQ(sgf->front().find("RU")->second, "renju");
    EXPECT_EQ(sgf->front().find("GC")->second, "forbidden: double four");

    GameRecord plain = SampleRecord("a", "b");
    plain.game = 1;
    const std::string old = JsonWriter::Format(plain, schedule);
    EXPECT_EQ(old.find("rule"), std::string::npos);
    EXPECT_EQ(old.find("cause"), std::string::npos);
    EXPECT_EQ(old.find("start_ms"), std::string::npos);
    const Result<RecordReader::Entry> oldRead =
        RecordReader::ParseLine(old.substr(0, old.size() - 1));
    ASSERT_TRUE(oldRead) << oldRead.Message();
    EXPECT_TRUE(oldRead->record.rules.IsDefault());
    EXPECT_TRUE(oldRead->tag.rules.IsDefault());
    EXPECT_EQ(SgfReader::Parse(SgfWriter::Format(plain))->front().count("RU"), 0u);

    const std::string unknown = std::string(R"({"rule":"go",)") + old.substr(1);
    EXPECT_FALSE(RecordReader::ParseLine(unknown));
    const std::string tiny = std::string(R"({"board_size":4,)") + old.substr(1);
    EXPECT_FALSE(RecordReader::ParseLine(tiny));
}

// A number of a record that is not whole or lies beyond its type makes the line no record: the
// JSON library would cut, wrap round (game 4294967297 read as game 1) or, for a floating number
// beyond the type, do what is undefined (found by fuzz_record_reader).
TEST(RecordReader, RefusesNumbersNotWholeOrOutOfRange) {
    GameRecord record = SampleRecord("a", "b");
    record.game = 1;
    record.rules = {Rule::Renju, 15};
    const std::string schedule =
        ScheduleTag::Make({"a", "b"}, ScheduleShape{2, TournamentKind::RoundRobin, 2, 1}, "",
                          record.rules)
            .Json();
    std::string line = JsonWriter::Format(record, schedule);
    line.pop_back();
    ASSERT_TRUE(RecordReader::ParseLine(line));
    const auto with = [&line](const std::string& from, const std::string& to) {
        const std::size_t at = line.find(from);
        return at == std::string::npos ? std::string()
                                       : line.substr(0, at) + to + line.substr(at + from.size());
    };
    const std::string moveMs = R"("move_ms":[)";
    for (const std::string& damaged :
         {with(R"("game":1,)", R"("game":1e300,)"), with(R"("game":1,)", R"("game":4294967297,)"),
          with(R"("game":1,)", R"("game":1.5,)"), with(moveMs, moveMs + "1e30,"),
          with(R"("board_size":15)", R"("board_size":1.5e10)"),
          with(R"("rounds":1)", R"("rounds":-1e100)"),
          with(R"("moves":[)", R"("moves":{"m":[1,2]},"x1":[)")}) {
        ASSERT_FALSE(damaged.empty());
        const Result<RecordReader::Entry> read = RecordReader::ParseLine(damaged);
        ASSERT_FALSE(read) << damaged;
        EXPECT_EQ(read.Message().rfind("not a game record of quintor-match: ", 0), 0u)
            << read.Message();
    }
}

// Records as the runner has always written them read back and are written again byte for byte:
// each kind of member (a cause, a reason with escapes, a message, an opening, a rule, the peak
// memory and the limits per move, each side's where known), and those made before a member
// without it.
TEST(RecordWriters, RecordsWriteBackByteForByte) {
    const std::string schedule = TwoEngineSchedule(6);
    const std::string members[] = {
        R"("game":1,"x":"a","o":"b","first":"x","result":"1-0","end":"five","message":null,)"
        R"("opening":null,"opening_moves":0,"moves":[[9,9],[10,10]],"move_ms":[12,7])",
        R"("game":2,"x":"b","o":"a","first":"x","result":"0-1","end":"illegal_move",)"
        R"("message":108,"reason":"answered \"3,4\"\r\n\u0001, a taken cell","opening":3,)"
        R"("opening_moves":1,"moves":[[3,4]],"move_ms":[0])",
        R"("game":3,"x":"a","o":"b","first":"x","result":"0-1","end":"crashed","message":null,)"
        R"("reason":"","opening":null,"opening_moves":0,"moves":[],"move_ms":[])",
        R"("game":4,"x":"b","o":"a","first":"x","result":"0-1","end":"forbidden",)"
        R"("cause":"double four","message":null,"opening":null,"opening_moves":0,)"
        R"("moves":[[7,7]],"move_ms":[5],"rule":"renju","board_size":15)",
        R"("game":5,"x":"a","o":"b","first":"x","result":"1-0","end":"five","message":null,)"
        R"("opening":null,"opening_moves":0,"moves":[[9,9],[10,10]],"move_ms":[12,7],)"
        R"("peak_memory":[null,67108864],"limit_ms":[1,30000])",
        R"("game":6,"x":"b","o":"a","first":"x","result":"0-1","end":"timeout","message":null,)"
        R"("reason":"no move","opening":null,"opening_moves":0,"moves":[[9,9]],"move_ms":[12],)"
        R"("limit_ms":[null,300])",
    };
    for (const std::string& m : members) {
        SCOPED_TRACE(m);
        const std::string line = "{" + m + ",\"schedule\":" + schedule + "}";
        const Result<RecordReader::Entry> read = RecordReader::ParseLine(line);
        ASSERT_TRUE(read) << read.Message();
        EXPECT_EQ(JsonWriter::Format(read->record, schedule), line + "\n");
    }
    // A member that is missing is named.
    const Result<RecordReader::Entry> missing =
        RecordReader::ParseLine(R"({"game":1,"x":"a","o":"b","result":"1-0"})");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Message(), "not a game record of quintor-match: key 'end' not found");
}

// An engine's warnings are written only when there are any, parse back side by side, and a side
// that is neither x nor o makes the line no record.
TEST(RecordWriters, WarningsParseBack) {
    const std::string schedule = TwoEngineSchedule(2);
    GameRecord record = SampleRecord("a", "b");
    record.game = 1;
    EXPECT_EQ(JsonWriter::Format(record, schedule).find("warnings"), std::string::npos);
    record.warnings = {{1, 4, "left its \"directory\"\nspoilt"}, {0, 7, "again"}};
    const std::string line = JsonWriter::Format(record, schedule);
    const std::optional<Json> json = ParseJson(line);
    ASSERT_TRUE(json.has_value()) << line;
    EXPECT_EQ(json->at("warnings").dump(),
              R"([{"move":4,"side":"o","text":"left its \"directory\"\nspoilt"},)"
              R"({"move":7,"side":"x","text":"again"}])");
    const Result<RecordReader::Entry> read =
        RecordReader::ParseLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read) << read.Message();
    ASSERT_EQ(read->record.warnings.size(), 2u);
    EXPECT_EQ(read->record.warnings[0].side, 1);
    EXPECT_EQ(read->record.warnings[0].move, 4);
    EXPECT_EQ(read->record.warnings[0].text, record.warnings[0].text);
    EXPECT_EQ(read->record.warnings[1].side, 0);

    std::string badSide = line.substr(0, line.size() - 1);
    badSide.replace(badSide.find(R"("side":"o")"), 10, R"("side":"z")");
    EXPECT_FALSE(RecordReader::ParseLine(badSide));
}

// What the run played under (the openings' file, the sequential test) parses back and writes
// again byte for byte; records without them (every record made before) read as none, and
// settings the --sprt option would refuse make the line no record.
TEST(RecordWriters, RunSettingsParseBack) {
    const std::string schedule = TwoEngineSchedule(2);
    GameRecord record = SampleRecord("a", "b");
    record.game = 1;
    record.opening = 7;
    record.openingsFile = "books/my \"book\".txt";
    record.sprt = SprtParams{-1.5, 3.25, 0.05, 0.1};
    const std::string line = JsonWriter::Format(record, schedule);
    EXPECT_NE(line.find(R"("openings_file":"books/my \"book\".txt","moves")"), std::string::npos)
        << line;
    EXPECT_NE(line.find(R"("sprt":{"elo0":-1.5,"elo1":3.25,"alpha":0.05,"beta":0.1})"),
              std::string::npos)
        << line;
    const Result<RecordReader::Entry> read =
        RecordReader::ParseLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(read->record.openingsFile, record.openingsFile);
    EXPECT_EQ(read->record.sprt, record.sprt);
    EXPECT_EQ(JsonWriter::Format(read->record, schedule), line);

    GameRecord plain = SampleRecord("a", "b");
    plain.game = 1;
    const std::string old = JsonWriter::Format(plain, schedule);
    const Result<RecordReader::Entry> oldRead =
        RecordReader::ParseLine(old.substr(0, old.size() - 1));
    ASSERT_TRUE(oldRead) << oldRead.Message();
    EXPECT_FALSE(oldRead->record.sprt.has_value());
    EXPECT_TRUE(oldRead->record.openingsFile.empty());
    for (const char* sprt : {R"("sprt":{"elo0":5,"elo1":5,"alpha":0.05,"beta":0.05},)",
                             R"("sprt":{"elo0":0,"elo1":5,"alpha":0.7,"beta":0.05},)",
                             R"("sprt":{"elo0":0,"elo1":5},)"}) {
        EXPECT_FALSE(RecordReader::ParseLine("{" + std::string(sprt) + old.substr(1))) << sprt;
    }
}

// ForEach reads a file a line at a time: records in file order with their lines; a bad line goes
// to its callback and the reading goes on, or without one ends it with "FILE:LINE: reason"; a
// last line without its line end is left unread and said; a callback's failure ends the reading.
TEST(RecordReader, ForEachStreamsLinesAndNamesBadOnes) {
    ScratchDir dir;
    const std::string path = dir.Path() + "r.jsonl";
    const std::string schedule = TwoEngineSchedule(4);
    std::string lines[4];
    for (int n = 1; n <= 4; ++n) {
        GameRecord record = SampleRecord(n % 2 == 1 ? "a" : "b", n % 2 == 1 ? "b" : "a");
        record.game = n;
        lines[n - 1] = JsonWriter::Format(record, schedule);
    }
    const std::string cut = lines[3].substr(0, 20);
    std::ofstream(path, std::ios::binary) << lines[0] << lines[1].substr(0, 30) << "\n"
                                          << lines[2] << "\n"
                                          << cut;
    std::vector<int> games, seenLines;
    std::vector<std::string> bad;
    const auto take = [&](RecordReader::Entry& e) {
        games.push_back(e.record.game);
        seenLines.push_back(e.line);
        return Success();
    };
    const Result<RecordReader::FileEnd> end =
        RecordReader::ForEach(path, false, take, [&](const Error& error) {
            bad.push_back(error.message);
            return Success();
        });
    ASSERT_TRUE(end) << end.Message();
    EXPECT_EQ(games, (std::vector<int>{1, 3}));
    EXPECT_EQ(seenLines, (std::vector<int>{1, 3}));
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].rfind(path + ":2: not a game record of quintor-match: ", 0), 0u) << bad[0];
    EXPECT_EQ(bad[1].rfind(path + ":4: not a game record", 0), 0u) << "an empty line: " << bad[1];
    EXPECT_TRUE(end->cutShort);
    EXPECT_EQ(end->lines, 4);
    EXPECT_EQ(end->badLines, 2);
    EXPECT_EQ(end->wholeSize, lines[0].size() + 31 + lines[2].size() + 1);

    games.clear();
    const Result<RecordReader::FileEnd> strict = RecordReader::ForEach(path, false, take);
    ASSERT_FALSE(strict);
    EXPECT_EQ(strict.Message().rfind(path + ":2: not a game record", 0), 0u) << strict.Message();
    EXPECT_EQ(games, (std::vector<int>{1}));

    const Result<RecordReader::FileEnd> stopped = RecordReader::ForEach(
        path, false, [](RecordReader::Entry&) -> Result<void> { return Fail("enough"); },
        [](const Error&) { return Success(); });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.Message(), "enough");

    EXPECT_EQ(RecordReader::ForEach(dir.Path() + "none", true, take)->lines, 0);
    const Result<RecordReader::FileEnd> missing =
        RecordReader::ForEach(dir.Path() + "none", false, take);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Message().rfind("cannot read " + dir.Path() + "none: ", 0), 0u);
}

// Files read in turns, a line at a time from each (report), or one read twice: a game there twice
// is refused with the place it was taken from first, never a line not read yet or itself.
TEST(RecordSet, GameTwiceNamedWhereverTheFilesAreReadFrom) {
    ScratchDir dir;
    const ScheduleTag tag =
        ScheduleTag::Make({"a", "b"}, ScheduleShape{2, TournamentKind::RoundRobin, 4, 1}, "");
    const auto write = [&](const std::string& name, std::vector<int> numbers) {
        std::ofstream out(dir.Path() + name, std::ios::binary);
        for (const int n : numbers) {
            GameRecord record = SampleRecord(n % 2 == 1 ? "a" : "b", n % 2 == 1 ? "b" : "a");
            record.game = n;
            out << JsonWriter::Format(record, tag.Json());
        }
        return dir.Path() + name;
    };
    const std::string p = write("p.jsonl", {1, 3, 4}), q = write("q.jsonl", {2, 4, 3});
    const struct {
        std::vector<std::string> turns;  // the file of each record read, in order
        std::string refused;             // the message of the last one
    } cases[] = {
        {{p, q, p, q, p}, p + ":3: game 4 is there twice: also at " + q + ":2"},
        {{p, p, q, q, q}, q + ":3: game 3 is there twice: also at " + p + ":2"},
        {{p, q, q, q, p}, p + ":2: game 3 is there twice: also at " + q + ":3"},
        {{p, p, p, q, q}, q + ":2: game 4 is there twice: also at " + p + ":3"},
        {{p, p, p, p}, p + ":1: game 1 is there twice: also at " + p + ":1"},
    };
    for (const auto& c : cases) {
        RecordSet games(tag);
        std::map<std::string, RecordReader::Reader> readers;
        Result<void> last = Success();
        for (const std::string& file : c.turns) {
            auto open = readers.find(file);
            if (open == readers.end() || open->second.Done().lines == 3) {
                readers.erase(file);  // read again from the start
                open = readers.emplace(file, RecordReader::Reader::Open(file, false).Value()).first;
            }
            RecordReader::Entry entry;
            Error bad;
            ASSERT_EQ(*open->second.Next(entry, bad), RecordReader::Reader::Line::Record);
            last = games.Add(file, entry);
        }
        ASSERT_FALSE(last) << c.refused;
        EXPECT_EQ(last.Message(), c.refused);
    }
}

// A last line without its line end is cut off, however far back the line before it ended; a
// file that ends with a line end, or is empty, stays as it is.
TEST(RecordFile, DropCutShortLine) {
    ScratchDir dir;
    const std::string path = dir.Path() + "r.jsonl";
    const std::string longLine = std::string(10000, 'x') + "\n";
    const struct {
        std::string before, after;
    } cases[] = {
        {"", ""},
        {"a\n", "a\n"},
        {"a\nbc", "a\n"},
        {"abc", ""},
        {longLine + std::string(9000, 'y'), longLine},
        {"a\n" + std::string(9000, 'y'), "a\n"},
        {std::string(9000, 'y'), ""},
        {longLine, longLine},
    };
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary) << c.before;
        const Result<bool> dropped = RecordFile::DropCutShortLine(path);
        ASSERT_TRUE(dropped) << dropped.Message();
        EXPECT_EQ(*dropped, c.before != c.after) << c.before.size();
        std::ifstream in(path, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(after, c.after) << c.before.size();
    }
    EXPECT_FALSE(*RecordFile::DropCutShortLine(dir.Path() + "none"));
}

}  // namespace

}  // namespace quintor::match
