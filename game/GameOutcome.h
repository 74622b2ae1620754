#pragma once

#include <iterator>
#include <string>

#include "game/Board.h"
#include "game/StringId.h"

namespace quintor::game {

// How a game ended. Each kind has its row in kEndKinds, in the same order; the row says who wins,
// which message the window shows and the kind's name in the records. A new kind of ending is one
// enumerator and one row.
enum class GameEnd {
    Five,            // the mover made five in a row and won
    LaunchFailed,    // the mover's engine could not be started (message 105); it lost
    ExchangeFailed,  // an exchange file could not be used (message 106); the mover lost
    BadAnswer,       // the mover's engine left no readable answer (message 107); it lost
    IllegalMove,     // the mover's engine answered a taken cell or one off the board (108); it lost
    FullBoard,       // the board filled up without five: a draw
    Adjudicated,     // the game reached the move count set for a draw without five: a draw
    // Only in the match runner and the doctor:
    Crashed,  // the mover's engine ended or closed its output while its move was awaited; it lost
    Timeout,  // the mover's engine gave no move within its time; it lost
    Memory,   // the mover's engine went over its memory limit; it lost
    // Only under renju:
    Forbidden,  // black made a forbidden move (the cause says which); it lost
};

// Who wins a game that ends in a given way: the side that moved last, its opponent, or nobody.
enum class EndWinner { Mover, Opponent, Nobody };

// What one kind of ending means.
struct EndKind {
    GameEnd end;
    const char* name;    // in the records and reports: "five", "launch_failed", ...
    int message;         // the records' message; 0: none (the window shows 107, MessageFor)
    EndWinner winner;    // who wins
    bool engineFailure;  // the mover's engine failed (the reports count these per engine)
};

inline constexpr EndKind kEndKinds[] = {
    {GameEnd::Five, "five", IDS_WINNER, EndWinner::Mover, false},
    {GameEnd::LaunchFailed, "launch_failed", IDS_LAUNCH_FAILED, EndWinner::Opponent, true},
    {GameEnd::ExchangeFailed, "exchange_failed", IDS_EXCHANGE_FAILED, EndWinner::Opponent, true},
    {GameEnd::BadAnswer, "bad_answer", IDS_BAD_ANSWER, EndWinner::Opponent, true},
    {GameEnd::IllegalMove, "illegal_move", IDS_ILLEGAL_MOVE, EndWinner::Opponent, true},
    {GameEnd::FullBoard, "full_board", IDS_FULL_BOARD, EndWinner::Nobody, false},
    {GameEnd::Adjudicated, "adjudicated", 0, EndWinner::Nobody, false},
    {GameEnd::Crashed, "crashed", 0, EndWinner::Opponent, true},
    {GameEnd::Timeout, "timeout", 0, EndWinner::Opponent, true},
    {GameEnd::Memory, "memory", 0, EndWinner::Opponent, true},
    {GameEnd::Forbidden, "forbidden", 0, EndWinner::Opponent, false},
};

// The number of kinds of ending; GameEnd values run from 0 to kGameEndCount - 1.
inline constexpr int kGameEndCount = static_cast<int>(std::size(kEndKinds));

constexpr bool EndKindsInOrder() {
    for (int i = 0; i < kGameEndCount; ++i) {
        if (static_cast<int>(kEndKinds[i].end) != i) {
            return false;
        }
    }
    return true;
}
static_assert(EndKindsInOrder(), "kEndKinds has one row per GameEnd, in the enumeration's order");

constexpr const EndKind& KindOf(GameEnd end) {
    return kEndKinds[static_cast<int>(end)];
}

// The name of a kind of ending in the records: "five", "launch_failed", ...
constexpr const char* EndName(GameEnd end) {
    return KindOf(end).name;
}

// True for the ends that are an engine's failure.
constexpr bool IsFailure(GameEnd end) {
    return KindOf(end).engineFailure;
}

// A game's result as the records write it.
enum class GameResult { XWins, OWins, Draw };

// "1-0" (X won), "0-1" (O won) or "1/2-1/2".
const char* ResultText(GameResult result);

// How one game ended: the kind, the winner and the cause in words. The game flow hands it to its
// host when the game ends (GameHost::GameEnded); the window picks its message from it and the
// match runner records it.
struct GameOutcome {
    GameEnd end = GameEnd::FullBoard;
    int winner = CELL_EMPTY;  // the winner's stone; CELL_EMPTY when nobody won
    // What exactly happened, in words: why an engine failed (the OS error of its start, its
    // answer, its time, how it ended, the cell it refused to leave alone); empty when nothing
    // more is known than the kind.
    std::string cause;

    // The outcome of a game that ended as `end` on the turn of the side placing `moverStone`;
    // the winner follows from the kind.
    static GameOutcome On(GameEnd end, int moverStone, std::string cause = {});

    GameResult Result() const;
};

}  // namespace quintor::game
