#include "engine/ExchangeFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class ExchangeFilesTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    ExchangeFiles files{dir.Path()};
};

// The paths are the directory followed directly by the fixed names; writing replaces whatever
// the files held with exactly the board and the mark.
TEST_F(ExchangeFilesTest, WritesBothFilesExactly) {
    EXPECT_EQ(files.BoardFilePath(), dir.Path() + "plocha.dat");
    EXPECT_EQ(files.MoveFilePath(), dir.Path() + "tah.dat");
    Put(files.MoveFilePath(), "12,13 a long old answer");
    Board board;
    board.SetCell(3, 0, CELL_X);
    ASSERT_TRUE(files.WriteExchangeFiles(board, CELL_O));
    EXPECT_EQ(ReadBytes(files.BoardFilePath()), FormatBoard(board));
    EXPECT_EQ(ReadBytes(files.MoveFilePath()), "o");
    EXPECT_EQ(files.ReadAnswer().result, AnswerResult::WrongFormat);
}

// A link planted under either name is not followed: the write fails and the link's target keeps
// its content.
TEST_F(ExchangeFilesTest, PlantedLinksAreNotFollowed) {
    ScratchDir elsewhere;
    const std::string victim = elsewhere.Path() + "victim";
    Put(victim, "precious");
    for (const std::string& planted : {files.BoardFilePath(), files.MoveFilePath()}) {
        SCOPED_TRACE(planted);
        std::filesystem::remove(files.BoardFilePath());
        std::filesystem::remove(files.MoveFilePath());
        std::filesystem::create_symlink(victim, planted);
        EXPECT_FALSE(files.WriteExchangeFiles(Board(), CELL_X));
        EXPECT_EQ(ReadBytes(victim), "precious");
    }
    EXPECT_EQ(files.ReadAnswer().result, AnswerResult::NotOpened);  // tah.dat is the link now
}

// Reading: the four results, and a move file that is a directory or a FIFO is "not opened"
// (at once: a FIFO without a writer does not block).
TEST_F(ExchangeFilesTest, ReadResults) {
    EXPECT_EQ(files.ReadAnswer().result, AnswerResult::NotOpened);  // missing
    Put(files.MoveFilePath(), "");
    EXPECT_EQ(files.ReadAnswer().result, AnswerResult::NoLine);
    Put(files.MoveFilePath(), "7 ,12");
    EXPECT_EQ(files.ReadAnswer().result, AnswerResult::WrongFormat);
    Put(files.MoveFilePath(), "7,12\r\n");
    const ExchangeFiles::Answer read = files.ReadAnswer();
    ASSERT_EQ(read.result, AnswerResult::Read);
    EXPECT_EQ(read.move, (CellPos{7, 12}));
    EXPECT_EQ(read.content, "7,12\r\n");  // kept whole for a report

    std::filesystem::remove(files.MoveFilePath());
    std::filesystem::create_directory(files.MoveFilePath());
    EXPECT_EQ(files.ReadAnswer().result, AnswerResult::NotOpened);
    EXPECT_FALSE(files.WriteExchangeFiles(Board(), CELL_X));
    std::filesystem::remove(files.MoveFilePath());
    ASSERT_EQ(mkfifo(files.MoveFilePath().c_str(), 0600), 0);
    EXPECT_EQ(files.ReadAnswer().result, AnswerResult::NotOpened);
    EXPECT_FALSE(files.WriteExchangeFiles(Board(), CELL_X));
}

}  // namespace
