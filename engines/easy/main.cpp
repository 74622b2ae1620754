// sample-engine-easy: the beginners' five-in-a-row engine for Quintor, one look ahead and no
// search. Started with no arguments in the exchange directory, it reads the position from
// "plocha.dat" (20 lines of '-', 'x' and 'o') and its own mark from "tah.dat" ('x' or 'o'), and
// writes its move there as "x,y". It knows nothing of Quintor beyond those two files.
#include <string>

#include "engines/common/ExchangeFiles.h"
#include "engines/easy/MoveChooser.h"

namespace {

// Fills `chooser` from the board text, seen by the side playing `mark`; any character but 'x'
// and 'o' is an empty cell.
void LoadBoard(const std::string& text, char mark, MoveChooser& chooser) {
    const exchange::BoardText board = exchange::ParseBoard(text);
    for (int y = 0; y < MoveChooser::kSize; ++y) {
        for (int x = 0; x < MoveChooser::kSize; ++x) {
            const char c = board[y][x];
            if (c == 'x' || c == 'o') {
                chooser.Set(x, y, c == mark ? MoveChooser::kOwn : MoveChooser::kOpponent);
            }
        }
    }
}

}  // namespace

int main() {
    const std::string mark = exchange::ReadAll(exchange::kMoveFile);
    if (mark.empty() || (mark[0] != 'x' && mark[0] != 'o')) {
        return 1;
    }
    MoveChooser chooser;
    LoadBoard(exchange::ReadAll(exchange::kBoardFile), mark[0], chooser);
    const MoveChooser::Move move = chooser.Choose();
    return exchange::WriteMove(exchange::kMoveFile, move.x, move.y) ? 0 : 1;
}
