/*
 * Carries one turn's data between the game and a file engine: the board and the mark go out, and
 * the answer comes back through the same file as the mark. The write therefore has to come before
 * the engine's run, and the read after it.
 */
#include "engine/ExchangeFiles.h"

#include "engine/FailureReason.h"
#include "platform/File.h"

namespace quintor::engine {

quintor::Result<void> ExchangeFiles::WriteExchangeFiles(const game::Board& board, int stone) const {
    quintor::Result<platform::File> boardFile = platform::File::OpenForWrite(BoardFilePath());
    quintor::Result<platform::File> moveFile = platform::File::OpenForWrite(MoveFilePath());
    if (!boardFile || !moveFile) {
        return quintor::Fail("cannot open the exchange files in " + m_dir);
    }
    // Both writes are tried even if the first fails, so after a failure here one file may already
    // hold the new turn.
    const bool boardOk = boardFile->ReplaceContent(FormatBoard(board)).Ok();
    const bool moveOk = moveFile->ReplaceContent(FormatMark(stone)).Ok();
    if (!boardOk || !moveOk) {
        return quintor::Fail("cannot write the exchange files in " + m_dir);
    }
    return quintor::Success();
}

ExchangeFiles::Answer ExchangeFiles::ReadAnswer() const {
    Answer answer;
    quintor::Result<platform::File> moveFile = platform::File::OpenForRead(MoveFilePath());
    // A failed open is passed on as a failed read, so the one check below covers both.
    const quintor::Result<std::string> content =
        moveFile ? moveFile->Read(FailureReason::kQuotedBytes) : moveFile.Failure();
    if (!content) {
        answer.error = content.Message();
        return answer;
    }
    answer.content = *content;
    // Only the first line's first bytes are the answer; the rest is kept for the reason.
    answer.result = ParseAnswer(std::string_view(*content).substr(0, kAnswerLineMax), answer.move.x,
                                answer.move.y);
    return answer;
}

}  // namespace quintor::engine
