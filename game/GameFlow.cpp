#include "game/GameFlow.h"

namespace quintor::game {

namespace {

// The view of a flow without a window: nothing is shown, and there are no single-step pauses.
class NoView : public GameView {
  public:
    void FlushPaint() override {}
    void UpdateControls() override {}
    void MoveCursor(int) override {}
    void InvalidateBoard() override {}
    bool IsSingleStepChecked() override { return false; }
    void EnableContinue(bool) override {}
    void FocusContinue() override {}
};

GameView& NoViewInstance() {
    static NoView view;
    return view;
}

}  // namespace

GameFlow::GameFlow(GameHost& host, GameView* view)
    : m_host(host), m_view(view != nullptr ? *view : NoViewInstance()) {
    m_players[0].name = kPlayer1DefaultName;
    m_players[0].starts = 1;
    m_players[0].stone = CELL_X;
    m_players[1].name = kPlayer2DefaultName;
    m_players[1].starts = 0;
    m_players[1].stone = CELL_O;
}

void GameFlow::Reset() {
    m_cursor = m_prevCursor = CentreOf(m_rules.size);
    m_board.Clear();
    m_moves.clear();
}

void GameFlow::SetRules(const Rules& rules) {
    m_rules = rules;
    m_board = Board(rules.size);
    Reset();
}

void GameFlow::StartGame() {
    StartFrom({});
}

void GameFlow::StartFrom(const std::vector<CellPos>& opening) {
    if (!m_host.ReadSettings(m_players)) {
        return;
    }
    if (!m_host.ResolveEngines(m_players)) {
        return;
    }
    m_running = 1;
    m_awaitingHuman = 0;
    m_current = m_players[0].starts != 0 ? 0 : 1;
    m_board.Clear();
    m_moves.clear();
    m_view.InvalidateBoard();
    m_view.FlushPaint();
    for (const CellPos move : opening) {
        if (Place(move.x, move.y) != Placed::GoesOn) {
            break;
        }
    }
    if (m_running == 1) {
        NextTurn();
    }
    m_view.UpdateControls();
    m_view.InvalidateBoard();
}

void GameFlow::AbortGame() {
    if (m_host.ShowMessage(IDS_CONFIRM_ABORT, {}, MsgButtons::OkCancel) != MsgResult::Ok) {
        return;
    }
    StopGame();
    m_view.UpdateControls();
    m_view.InvalidateBoard();
}

void GameFlow::NextTurn() {
    if (m_inTurnChain) {
        // Called from a move made inside the running chain: the loop below takes the turn as
        // soon as that move's caller has returned.
        m_turnPending = true;
        return;
    }
    m_inTurnChain = true;
    do {
        m_turnPending = false;
        BeginTurn();
    } while (m_turnPending && m_running);
    m_inTurnChain = false;
}

void GameFlow::BeginTurn() {
    if (m_players[m_current].isEngine == 0) {
        m_awaitingHuman = 1;
        m_view.MoveCursor(1);
        return;
    }
    m_host.RunEngineTurn();
}

std::optional<GameOutcome> GameFlow::Judge(CellPos move, int stone, Forbidden forbidden) const {
    if (m_rules.rule == Rule::Freestyle) {
        if (const int winner = m_board.FindWinner(); winner != 0) {
            return GameOutcome::On(GameEnd::Five, winner);
        }
    } else if (MakesFive(m_board, move, stone, m_rules.rule)) {
        return GameOutcome::On(GameEnd::Five, stone);
    } else if (forbidden != Forbidden::None) {
        return GameOutcome::On(GameEnd::Forbidden, stone, ForbiddenCause(forbidden));
    }
    if (m_board.IsFull()) {
        // Nobody can move any more: a draw, before a person is asked for a move that cannot be
        // placed or an engine is run on a board without an empty cell.
        return GameOutcome::On(GameEnd::FullBoard, stone);
    }
    return std::nullopt;
}

GameFlow::Placed GameFlow::Place(int x, int y) {
    if (!m_board.Inside(x, y) || m_board.Cell(x, y) != CELL_EMPTY) {
        return Placed::Refused;
    }
    const int stone = m_players[m_current].stone;
    // Black's forbidden moves are told on the board before the stone.
    const Forbidden forbidden = m_rules.rule == Rule::Renju && stone == CELL_X
                                    ? FindForbidden(m_board, {x, y})
                                    : Forbidden::None;
    m_board.SetCell(x, y, stone);
    m_moves.push_back({x, y});
    m_cursor = {x, y};
    m_awaitingHuman = 0;
    m_view.MoveCursor(1);

    if (const std::optional<GameOutcome> end = Judge({x, y}, stone, forbidden)) {
        EndGame(*end);
        return Placed::Ended;
    }
    m_current = 1 - m_current;
    return Placed::GoesOn;
}

int GameFlow::PlayMove(int x, int y) {
    const Placed placed = Place(x, y);
    if (placed != Placed::GoesOn) {
        return placed == Placed::Refused ? 0 : 1;
    }
    if (BothEngines() && m_view.IsSingleStepChecked()) {
        m_view.EnableContinue(true);
        m_view.FocusContinue();
        return 1;
    }
    m_view.FlushPaint();
    NextTurn();
    return 1;
}

int GameFlow::PlayEngineMove(int x, int y) {
    // The move is placed; the turn chain takes the next turn once this one has returned.
    if (PlayMove(x, y) == 1) {
        return 1;
    }
    // A refused move changed nothing: the board still shows why it was refused.
    const std::string cell = std::to_string(x) + "," + std::to_string(y);
    EngineFailed(
        GameEnd::IllegalMove,
        "answered " + cell + (m_board.Inside(x, y) ? ", a taken cell" : ", off the board"));
    return 0;
}

void GameFlow::EngineFailed(GameEnd end, std::string cause) {
    EndGame(GameOutcome::On(end, m_players[m_current].stone, std::move(cause)));
}

void GameFlow::EndGame(const GameOutcome& outcome) {
    m_host.GameEnded(outcome);
    StopGame();
}

GameFlow::EndMessage GameFlow::MessageFor(const GameOutcome& outcome) const {
    int id = KindOf(outcome.end).message;
    if (id == 0 && IsFailure(outcome.end)) {
        // A line engine's crash or silence: to the user it left no readable answer.
        id = IDS_BAD_ANSWER;
    }
    if (id != IDS_WINNER) {
        return {id, {}};
    }
    const PlayerSlot& p = m_players[0].stone == outcome.winner ? m_players[0] : m_players[1];
    return {id, p.name};
}

void GameFlow::ContinueGame() {
    if (m_running == 0) {
        return;
    }
    m_view.EnableContinue(false);
    NextTurn();
}

void GameFlow::StopGame() {
    m_running = 0;
    m_awaitingHuman = 0;
    m_view.UpdateControls();
    // A stopped game can never be continued.
    m_view.EnableContinue(false);
}

}  // namespace quintor::game
