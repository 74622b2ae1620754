#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/Forbidden.h"
#include "game/GameHost.h"
#include "game/GameOutcome.h"
#include "game/PlayerSlot.h"
#include "game/Rules.h"
#include "game/StringId.h"

namespace quintor::game {

// The state of one game and the flow of its turns: whose turn it is, when the board takes a human
// move, when an engine runs, and how a game ends (a five, a full board, an engine failure, or the
// user's abort). Every move, human or engine, passes through PlayMove; a move that fills the board
// without five ends the game as a draw, for the window and the match runner alike. Every end but
// the user's abort reaches the host as one GameOutcome (GameHost::GameEnded). The flow reaches the
// engines and the players' settings only through its GameHost, and a window only through its
// GameView; a flow without a view (the match runner) plays the same turns.
//
// Turns follow one another synchronously: a move that hands the turn to an engine runs that
// engine, and every move after it up to the next human turn, a single-step pause or the end of
// the game, before the call that made the move returns. The chain runs as a loop in NextTurn
// rather than as nested calls, so its depth does not grow with the number of moves; the effects
// happen in the same order.
class GameFlow {
  public:
    // `view`, when given, is told of every change the window shows; it must outlive the flow.
    explicit GameFlow(GameHost& host, GameView* view = nullptr);
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // The "new game" button while no game runs.
    void StartGame();
    // Starts a game as StartGame does, from a position reached by `opening`: its moves are placed
    // one by one, X first, each as a move of the side to move, before the first turn; the side to
    // move after them follows from their number.
    // @pre every move is legal and none makes five (the opening books check this)
    void StartFrom(const std::vector<CellPos>& opening);
    // The same button while a game runs: asks for confirmation, then stops the game.
    void AbortGame();
    // Begins the turn of the player to move.
    void NextTurn();
    // Places the stone of the player to move at (x, y). Returns 1 if placed, 0 if refused
    // (outside the board or an occupied cell; nothing changes then).
    int PlayMove(int x, int y);
    // The answer of the engine to move: placed through PlayMove, or, when PlayMove refuses it,
    // the end of the game, lost by the mover (GameEnd::IllegalMove). Returns PlayMove's result.
    int PlayEngineMove(int x, int y);
    // Ends the game, lost by the player to move, whose engine failed in the way `end` names;
    // `cause` says what exactly went wrong (GameOutcome::cause). An illegal move's cause names
    // the cell.
    void EngineFailed(GameEnd end, std::string cause = {});
    // Ends the game as `outcome` says: tells the host (GameEnded), then stops the game.
    void EndGame(const GameOutcome& outcome);
    // The "continue" button at a single-step pause. Ignored when no game runs.
    void ContinueGame();
    // Ends the game state. The final position stays on the board.
    void StopGame();

    // Clears the board and puts both cursors at the centre, as at dialog initialisation.
    void Reset();

    // The rule and the board of the games from now on (freestyle on 20 x 20 until set); clears
    // the board. Under renju a forbidden move of X ends the game (GameEnd::Forbidden).
    // @pre no game runs; rules.size is within kMinBoardSize..kMaxBoardSize
    void SetRules(const Rules& rules);
    const Rules& GetRules() const { return m_rules; }

    std::array<PlayerSlot, 2>& Players() { return m_players; }
    const std::array<PlayerSlot, 2>& Players() const { return m_players; }
    const PlayerSlot& CurrentPlayer() const { return m_players[m_current]; }
    const Board& GetBoard() const { return m_board; }
    // The stones placed in this game (or the last one), in the order they were placed.
    const std::vector<CellPos>& Moves() const { return m_moves; }

    // The message that tells the user how a game ended and the text for its placeholder: the
    // winner's name after a five, else empty. A line engine's crash or time-out reads as its bad
    // answer (107).
    struct EndMessage {
        int id = 0;
        std::string arg;
    };
    EndMessage MessageFor(const GameOutcome& outcome) const;

    int Running() const { return m_running; }
    int AwaitingHuman() const { return m_awaitingHuman; }
    int Current() const { return m_current; }

    CellPos Cursor() const { return m_cursor; }
    void SetCursor(CellPos cell) { m_cursor = cell; }
    CellPos PrevCursor() const { return m_prevCursor; }
    void SetPrevCursor(CellPos cell) { m_prevCursor = cell; }

  private:
    enum class Placed { Refused, Ended, GoesOn };

    void BeginTurn();
    // Places the stone of the player to move at (x, y) and ends the game when it made an end;
    // otherwise hands the turn to the other side.
    Placed Place(int x, int y);
    // How the stone of the player to move, just placed at `move`, ends the game; nothing when
    // the game goes on.
    std::optional<GameOutcome> Judge(CellPos move, int stone, Forbidden forbidden) const;
    bool BothEngines() const { return m_players[0].isEngine == 1 && m_players[1].isEngine == 1; }

    GameHost& m_host;
    GameView& m_view;
    std::array<PlayerSlot, 2> m_players;
    Rules m_rules;
    Board m_board;
    std::vector<CellPos> m_moves;
    int m_running = 0;        // a game is in progress
    int m_awaitingHuman = 0;  // a human is to move and the board takes input; only while running
    int m_current = 0;        // index of the player to move; meaningful only while running
    CellPos m_cursor = kBoardCentre;
    CellPos m_prevCursor = kBoardCentre;  // the cursor cell last repainted

    bool m_inTurnChain = false;  // NextTurn's loop is running further up the stack
    bool m_turnPending = false;  // a move inside the chain handed the turn on
};

}  // namespace quintor::game
