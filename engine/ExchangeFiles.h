#pragma once

#include <string>

#include "base/Result.h"
#include "engine/ExchangeFormat.h"
#include "game/Board.h"

namespace quintor::engine {

// The two exchange files in one exchange directory: "plocha.dat" (the board, written) and
// "tah.dat" (the mover's mark, written; the engine's answer, read). Neither file is ever opened
// through a symbolic link, nor when it is anything but a regular file.
class ExchangeFiles {
  public:
    // @param dir the exchange directory, ending with a path separator
    explicit ExchangeFiles(std::string dir) : m_dir(std::move(dir)) {}

    std::string BoardFilePath() const { return m_dir + kBoardFileName; }
    std::string MoveFilePath() const { return m_dir + kMoveFileName; }

    // Writes the board file and the mark of the player placing `stone` into the move file, both
    // replacing what was there. Both files are opened before either is written: when one cannot
    // be opened, neither file changes. Fails when a file cannot be opened or written (message
    // 106).
    quintor::Result<void> WriteExchangeFiles(const game::Board& board, int stone) const;

    // The engine's answer as read from the move file.
    struct Answer {
        AnswerResult result = AnswerResult::NotOpened;  // see ParseAnswer
        game::CellPos move;                             // for Read
        std::string content;  // the file's first bytes (FailureReason::kQuotedBytes at most)
        std::string error;    // NotOpened: why, in words
    };

    // Reads the engine's answer from the move file; see ParseAnswer. NotOpened also covers a
    // move file that is there but cannot be read.
    Answer ReadAnswer() const;

  private:
    std::string m_dir;
};

}  // namespace quintor::engine
