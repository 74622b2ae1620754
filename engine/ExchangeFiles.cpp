#include "engine/ExchangeFiles.h"

#include "platform/File.h"
#include "platform/FileSystem.h"

quintor::Result<void> ExchangeFiles::WriteExchangeFiles(const Board& board, int stone) const {
    quintor::Result<File> boardFile = File::OpenForWrite(BoardFilePath());
    quintor::Result<File> moveFile = File::OpenForWrite(MoveFilePath());
    if (!boardFile || !moveFile) {
        return quintor::Fail("cannot open the exchange files in " + m_dir);
    }
    const bool boardOk = boardFile->ReplaceContent(FormatBoard(board)).Ok();
    const bool moveOk = moveFile->ReplaceContent(FormatMark(stone)).Ok();
    if (!boardOk || !moveOk) {
        return quintor::Fail("cannot write the exchange files in " + m_dir);
    }
    return quintor::Success();
}

AnswerResult ExchangeFiles::ReadAnswer(int& x, int& y) const {
    quintor::Result<File> moveFile = File::OpenForRead(MoveFilePath());
    const quintor::Result<std::string> content =
        moveFile ? moveFile->Read(kAnswerLineMax) : moveFile.Failure();
    if (!content) {
        return AnswerResult::NotOpened;
    }
    return ParseAnswer(*content, x, y);
}

void ExchangeFiles::RemoveForeignFiles() const {
    FileSystem::RemoveUnlessPlainFile(BoardFilePath());
    FileSystem::RemoveUnlessPlainFile(MoveFilePath());
}
