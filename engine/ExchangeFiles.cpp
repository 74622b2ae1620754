#include "engine/ExchangeFiles.h"

#include "platform/File.h"
#include "platform/FileSystem.h"

quintor::Result<void> ExchangeFiles::WriteExchangeFiles(const Board& board, int stone) const {
    File boardFile = File::OpenForWrite(BoardFilePath());
    File moveFile = File::OpenForWrite(MoveFilePath());
    if (!boardFile.IsOpen() || !moveFile.IsOpen()) {
        return quintor::Fail("cannot open the exchange files in " + m_dir);
    }
    const bool boardOk = boardFile.ReplaceContent(FormatBoard(board));
    const bool moveOk = moveFile.ReplaceContent(FormatMark(stone));
    if (!boardOk || !moveOk) {
        return quintor::Fail("cannot write the exchange files in " + m_dir);
    }
    return quintor::Success();
}

AnswerResult ExchangeFiles::ReadAnswer(int& x, int& y) const {
    File moveFile = File::OpenForRead(MoveFilePath());
    std::string content;
    if (!moveFile.IsOpen() || !moveFile.Read(kAnswerLineMax, content)) {
        return AnswerResult::NotOpened;
    }
    return ParseAnswer(content, x, y);
}

void ExchangeFiles::RemoveForeignFiles() const {
    FileSystem::RemoveUnlessPlainFile(BoardFilePath());
    FileSystem::RemoveUnlessPlainFile(MoveFilePath());
}
