// sample-engine: a five-in-a-row engine for Quintor that searches (wins by continuous fours,
// then alpha-beta). Started with no arguments in the exchange directory, it reads the position
// from "plocha.dat" (20 lines of '-', 'x' and 'o') and its own mark from "tah.dat" ('x' or 'o'),
// and writes its move there as "x,y". QUINTOR_SAMPLE_NODES sets the search nodes per move. It
// knows nothing of Quintor beyond those two files.
#include <cstdlib>
#include <string>

#include "engines/common/ExchangeFiles.h"
#include "engines/sample/MoveChooser.h"

int main() {
    const std::string mark = exchange::ReadAll(exchange::kMoveFile);
    if (mark.empty() || (mark[0] != 'x' && mark[0] != 'o')) {
        return 1;
    }
    const sample::Choice choice =
        sample::ChooseMove(exchange::ParseBoard(exchange::ReadAll(exchange::kBoardFile)), mark[0],
                           sample::NodeBudgetFrom(std::getenv(sample::kNodeBudgetVariable)));
    return exchange::WriteMove(exchange::kMoveFile, choice.x, choice.y) ? 0 : 1;
}
