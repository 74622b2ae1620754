#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "match/openings/OpeningBook.h"
#include "match/openings/OpeningSchedule.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::match;

namespace quintor::match {

namespace {

using Cells = std::vector<CellPos>;

Result<OpeningBook> Read(const std::string& text, OpeningFormat format) {
    return OpeningBook::Parse(text, "f.txt", format);
}

// Each format, detected or forced, reads to the same cells; comments, blank lines, CR LF line
// ends and a byte order mark are skipped, and each opening keeps its line number. Offset pairs
// may be separated by blanks alone and pos letters may be capitals, as c-gomoku-cli reads them.
TEST(OpeningBook, ReadsEachFormat) {
    const Cells expected{{18, 7}, {16, 6}, {15, 6}};
    const struct {
        std::string text;
        OpeningFormat detected;
    } cases[] = {
        {"# offset\n\n8,-3, 6,-4, 5,-4\n", OpeningFormat::Offset},
        {"  8,-3,6,-4 ,  5,-4\r\n", OpeningFormat::Offset},
        {"s8q7p7\n", OpeningFormat::Pos},
        {"\r\n  # pos\r\ns8 q7 p7\r\n", OpeningFormat::Pos},
        {"18,7 16,6\t15,6\n", OpeningFormat::Xy},
        {"\xEF\xBB\xBF# offset\n\n8,-3, 6,-4, 5,-4\n", OpeningFormat::Offset},
        {"\xEF\xBB\xBF" "8,-3, 6,-4, 5,-4\n", OpeningFormat::Offset},
        {"8,-3 6,-4\t 5,-4\n", OpeningFormat::Offset},
        {"S8Q7P7\n", OpeningFormat::Pos},
        {"s8 Q7 p7\n", OpeningFormat::Pos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const OpeningFormat format : {OpeningFormat::Detect, c.detected}) {
            const Result<OpeningBook> book = Read(c.text, format);
            ASSERT_TRUE(book) << book.Message();
            EXPECT_EQ(book->Format(), c.detected);
            ASSERT_EQ(book->Size(), 1);
            EXPECT_EQ(book->At(0).moves, expected);
            EXPECT_EQ(book->At(0).line, c.text.find('#') == std::string::npos ? 1 : 3);
        }
    }
    // The corners of each format's range.
    EXPECT_EQ(Read("-10,-10, 9,9", OpeningFormat::Detect)->At(0).moves, (Cells{{0, 0}, {19, 19}}));
    EXPECT_EQ(Read("a1t20", OpeningFormat::Detect)->At(0).moves, (Cells{{0, 0}, {19, 19}}));
    EXPECT_EQ(Read("0,0 19,19", OpeningFormat::Detect)->At(0).moves, (Cells{{0, 0}, {19, 19}}));
    // One move a line reads as offset unless xy is forced.
    EXPECT_EQ(Read("1,2\n3,4\n", OpeningFormat::Detect)->At(1).moves, (Cells{{13, 14}}));
    EXPECT_EQ(Read("1,2\n3,4\n", OpeningFormat::Xy)->At(1).moves, (Cells{{3, 4}}));
    // Pairs separated by blanks that read either way are taken in the format named.
    EXPECT_EQ(Read("0,0 1,1", OpeningFormat::Offset)->At(0).moves, (Cells{{10, 10}, {11, 11}}));
    EXPECT_EQ(Read("0,0 1,1", OpeningFormat::Xy)->At(0).moves, (Cells{{0, 0}, {1, 1}}));
}

// Every refusal names the file, the line and the reason; the first bad line stops the reading.
TEST(OpeningBook, RefusesBadLinesWithTheirNumbers) {
    const struct {
        std::string text;
        OpeningFormat format;
        std::string error;
    } cases[] = {
        {"0,0, 1,1\n\n0,0, 10,0\n", OpeningFormat::Detect,
         "f.txt:3: move 2 (10,0) is outside the board"},
        {"0,0, -11,0\n", OpeningFormat::Detect, "f.txt:1: move 2 (-11,0) is outside the board"},
        {"# c\nj10 u1\n", OpeningFormat::Detect, "f.txt:2: move 2 (u1) is outside the board"},
        {"j10 a21\n", OpeningFormat::Detect, "f.txt:1: move 2 (a21) is outside the board"},
        {"j10 a0\n", OpeningFormat::Detect, "f.txt:1: move 2 (a0) is outside the board"},
        {"10,10 20,3\n", OpeningFormat::Xy, "f.txt:1: move 2 (20,3) is outside the board"},
        {"0,0, 1,1, 0,0\n", OpeningFormat::Detect, "f.txt:1: move 3 (0,0) is on an occupied cell"},
        {"j10k10j10\n", OpeningFormat::Detect, "f.txt:1: move 3 (j10) is on an occupied cell"},
        {"0,0, 0,5, 1,0, 1,5, 2,0, 2,5, 3,0, 3,5, 4,0\n", OpeningFormat::Detect,
         "f.txt:1: the opening already holds five in a row of x"},
        {"1,1\n0,0, 1,x\n", OpeningFormat::Detect, "f.txt:2: 'x' is not a whole number"},
        {"0,0, 1\n", OpeningFormat::Detect, "f.txt:1: the last move has no dy"},
        {"0,0,, 1,1\n", OpeningFormat::Detect, "f.txt:1: a number is missing"},
        {"j10 k\n", OpeningFormat::Detect, "f.txt:1: move 'k' has no row number"},
        {"j10 !10\n", OpeningFormat::Detect, "f.txt:1: unexpected '!'"},
        {"# either\n0,0 1,1\n", OpeningFormat::Detect,
         "f.txt:2: '0,0 1,1' reads both as x,y pairs and as dx,dy offsets from the centre; name "
         "the format with --openings-format xy or offset"},
        {"0,0 1,\n", OpeningFormat::Offset, "f.txt:1: a number is missing"},
        {"1,1 2,2\n3,3;4,4\n", OpeningFormat::Detect, "f.txt:2: '3,3;4,4' is not a move"},
        {"j10\n", OpeningFormat::Offset, "f.txt:1: 'j10' is not a whole number"},
        {"", OpeningFormat::Detect, "f.txt: no opening in the file (it is empty)"},
        {"\xEF\xBB\xBF", OpeningFormat::Detect, "f.txt: no opening in the file (it is empty)"},
        {"# only\n\n  \n", OpeningFormat::Detect,
         "f.txt: no opening in the file (only blank lines and comments)"},
    };
    for (const auto& c : cases) {
        const Result<OpeningBook> book = Read(c.text, c.format);
        ASSERT_FALSE(book) << c.text;
        EXPECT_EQ(book.Message().rfind(c.error, 0), 0u) << c.text << " gave: " << book.Message();
    }
}

TEST(OpeningBook, LoadsFilesAndTheShippedSet) {
    ScratchDir dir;
    std::ofstream(dir.Path() + "o.txt") << "a1b2c3\n";
    const Result<OpeningBook> file = OpeningBook::Load(dir.Path() + "o.txt", OpeningFormat::Detect);
    ASSERT_TRUE(file) << file.Message();
    EXPECT_EQ(file->Name(), dir.Path() + "o.txt");
    const Result<OpeningBook> none =
        OpeningBook::Load(dir.Path() + "none.txt", OpeningFormat::Detect);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.Message(), "cannot read " + dir.Path() + "none.txt: No such file or directory");
    const Result<OpeningBook> folder = OpeningBook::Load(dir.Path(), OpeningFormat::Detect);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.Message(), "cannot read " + dir.Path() + ": Is a directory");

    // The shipped set: at least 100 distinct openings of 3 to 6 stones near the centre.
    const Result<OpeningBook> shipped = OpeningBook::Load("default", OpeningFormat::Detect);
    ASSERT_TRUE(shipped) << shipped.Message();
    EXPECT_EQ(shipped->Format(), OpeningFormat::Offset);
    EXPECT_GE(shipped->Size(), 100);
    std::set<std::vector<std::pair<int, int>>> positions;
    for (int i = 0; i < shipped->Size(); ++i) {
        const Cells& moves = shipped->At(i).moves;
        EXPECT_GE(moves.size(), 3u);
        EXPECT_LE(moves.size(), 6u);
        std::vector<std::pair<int, int>> position;  // x stones, then o stones, each sorted
        for (std::size_t m = 0; m < moves.size(); ++m) {
            EXPECT_LE(std::abs(moves[m].x - 10), 3);
            EXPECT_LE(std::abs(moves[m].y - 10), 3);
            position.emplace_back(static_cast<int>(m % 2) * 100 + moves[m].x, moves[m].y);
        }
        std::sort(position.begin(), position.end());
        EXPECT_TRUE(positions.insert(position).second) << "line " << shipped->At(i).line;
    }
}

// The generator of the shipped set still runs against the built sample engine and writes a file
// the loader takes: a small set, so the test stays short.
TEST(OpeningBook, GeneratorWritesALoadableSet) {
    ScratchDir dir;
    const std::string out = dir.Path() + "generated.txt";
    const std::string command = "python3 '" + std::string(QUINTOR_SOURCE_DIR) +
                                "/openings/generate.py' --count 2 --seed 5 --engine '" +
                                SampleEngine() + "' > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Result<OpeningBook> book = OpeningBook::Load(out, OpeningFormat::Detect);
    ASSERT_TRUE(book) << book.Message();
    EXPECT_EQ(book->Format(), OpeningFormat::Offset);
    EXPECT_EQ(book->Size(), 2);
}

std::vector<int> Lines(const OpeningSchedule& schedule, int games) {
    std::vector<int> lines;
    for (int game = 1; game <= games; ++game) {
        lines.push_back(schedule.ForGame(game).line);
    }
    return lines;
}

// Both games of a pair share an opening; the order starts where asked and wraps around; a random
// order is a permutation fixed by its seed.
TEST(OpeningSchedule, PairsStartAndWrap) {
    const auto book = std::make_shared<const OpeningBook>(
        *Read("0,0\n1,1\n2,2\n# skipped\n3,3\n", OpeningFormat::Detect));
    EXPECT_EQ(Lines(OpeningSchedule(book, OpeningOrder::Sequential, 0, 1), 10),
              (std::vector<int>{1, 1, 2, 2, 3, 3, 5, 5, 1, 1}));
    EXPECT_EQ(Lines(OpeningSchedule(book, OpeningOrder::Sequential, 0, 3), 6),
              (std::vector<int>{3, 3, 5, 5, 1, 1}));
    EXPECT_TRUE(OpeningSchedule::Engine1IsX(1));
    EXPECT_FALSE(OpeningSchedule::Engine1IsX(2));
    EXPECT_EQ(OpeningSchedule::PairOfGame(4), 2);

    const std::vector<int> random = Lines(OpeningSchedule(book, OpeningOrder::Random, 7, 1), 16);
    EXPECT_EQ(random, Lines(OpeningSchedule(book, OpeningOrder::Random, 7, 1), 16));
    std::set<int> firstCycle;
    for (int game = 0; game < 8; game += 2) {
        EXPECT_EQ(random[game], random[game + 1]);
        firstCycle.insert(random[game]);
    }
    EXPECT_EQ(firstCycle, (std::set<int>{1, 2, 3, 5}));
    EXPECT_EQ(std::vector<int>(random.begin(), random.begin() + 8),
              std::vector<int>(random.begin() + 8, random.end()));
    // Some seed orders differently from the file and from seed 7.
    bool differs = false;
    for (int seed = 0; seed < 20 && !differs; ++seed) {
        differs = Lines(OpeningSchedule(book, OpeningOrder::Random, seed, 1), 8) != random &&
                  Lines(OpeningSchedule(book, OpeningOrder::Random, seed, 1), 8) !=
                      std::vector<int>{1, 1, 2, 2, 3, 3, 5, 5};
    }
    EXPECT_TRUE(differs);
}

// Transformed, each opening is played in the eight symmetries in turn, identity first, before the
// next one; the eight positions of an asymmetric opening all differ and stay on the board.
TEST(OpeningSchedule, TransformPlaysEachOpeningInEightSymmetries) {
    const auto book =
        std::make_shared<const OpeningBook>(*Read("0,0 1,0 3,1\n5,5\n", OpeningFormat::Xy));
    const OpeningSchedule schedule(book, OpeningOrder::Sequential, 0, 1, true, 15);
    EXPECT_EQ(schedule.Cycle(), 16);
    std::set<std::vector<std::pair<int, int>>> positions;
    for (int pair = 1; pair <= 8; ++pair) {
        const Opening first = schedule.ForGame(2 * pair - 1);
        const Opening second = schedule.ForGame(2 * pair);
        EXPECT_EQ(first.line, 1) << pair;
        ASSERT_TRUE(first.symmetry);
        EXPECT_EQ(static_cast<int>(*first.symmetry), pair - 1);
        EXPECT_EQ(first.moves, second.moves);
        std::vector<std::pair<int, int>> cells;
        for (const game::CellPos& cell : first.moves) {
            EXPECT_TRUE(cell.x >= 0 && cell.x < 15 && cell.y >= 0 && cell.y < 15);
            cells.emplace_back(cell.x, cell.y);
        }
        positions.insert(cells);
    }
    EXPECT_EQ(positions.size(), 8u);
    EXPECT_EQ(schedule.ForGame(17).moves, (std::vector<game::CellPos>{{5, 5}}));
    EXPECT_EQ(schedule.ForGame(19).moves, (std::vector<game::CellPos>{{9, 5}}));  // a quarter
    EXPECT_EQ(schedule.ForGame(33).line, 1);  // round again
    // The start counts openings, each eight pairs long.
    EXPECT_EQ(OpeningSchedule(book, OpeningOrder::Sequential, 0, 2, true, 15).ForGame(1).line, 2);
    EXPECT_EQ(Transform({3, 1}, Symmetry::Rotate90, 15), (game::CellPos{13, 3}));
    EXPECT_EQ(Transform({3, 1}, Symmetry::AntiDiagonal, 15), (game::CellPos{13, 11}));
    for (int i = 0; i < kSymmetryCount; ++i) {
        EXPECT_EQ(SymmetryNamed(SymmetryName(static_cast<Symmetry>(i))), static_cast<Symmetry>(i));
    }
    EXPECT_TRUE(book->CheckSymmetries({game::Rule::Renju, 15}));
}

}  // namespace

}  // namespace quintor::match

// Openings are read on the board of the games and judged under their rule: offsets count from
// that board's centre, a five is what the rule calls one, and under renju X's forbidden moves are
// refused with their reason.
TEST(OpeningBook, ChecksUnderTheRuleAndTheBoard) {
    using quintor::game::Rule;
    using quintor::game::Rules;
    const quintor::Result<OpeningBook> small =
        OpeningBook::Parse("0,0, 1,1\n", "f.txt", OpeningFormat::Detect, {Rule::Standard, 15});
    ASSERT_TRUE(small) << small.Message();
    EXPECT_EQ(small->At(0).moves.front(), (CellPos{7, 7}));
    // X makes six in row 0 with its last move; O's stones stay apart.
    const std::string six =
        "-7,-7, -7,-2, -6,-7, -6,-2, -5,-7, -5,-2, -3,-7, -7,0, -2,-7, -6,0, "
        "-4,-7\n";
    const struct {
        std::string text;
        Rules rules;
        std::string error;  // empty: accepted
    } cases[] = {
        {"0,0, 8,0\n", {Rule::Freestyle, 15}, "f.txt:1: move 2 (8,0) is outside the board"},
        {"0,0, 10,0\n", {Rule::Freestyle, 22}, ""},
        {six, {Rule::Freestyle, 15}, "f.txt:1: the opening already holds five in a row of x"},
        {six, {Rule::Standard, 15}, ""},
        {six,
         {Rule::Renju, 15},
         "f.txt:1: move 11 (-4,-7) is forbidden to x under renju (overline)"},
        // X's fifth stone makes two open threes.
        {"-2,0, 5,5, -1,0, 5,3, 0,-2, 3,5, 0,-1, 6,6, 0,0\n",
         {Rule::Renju, 15},
         "f.txt:1: move 9 (0,0) is forbidden to x under renju (double three)"},
        {"-2,0, 5,5, -1,0, 5,3, 0,-2, 3,5, 0,-1, 6,6, 0,0\n", {Rule::Standard, 15}, ""},
    };
    for (const auto& c : cases) {
        const quintor::Result<OpeningBook> book =
            OpeningBook::Parse(c.text, "f.txt", OpeningFormat::Detect, c.rules);
        if (c.error.empty()) {
            EXPECT_TRUE(book) << c.text << " gave: " << book.Message();
        } else {
            ASSERT_FALSE(book) << c.text;
            EXPECT_EQ(book.Message(), c.error) << c.text;
        }
    }
}
