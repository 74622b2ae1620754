#pragma once

#include <array>
#include <string>

#include "game/GameOutcome.h"
#include "game/PlayerSlot.h"

namespace quintor::game {

enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgResult { Ok, Cancel, Yes, No };

// What the game flow needs from every host, with a window or without: the players' settings, the
// engines, messages, and the end of a game. Every call runs on the caller's thread and returns
// only when its work is done.
class GameHost {
  public:
    virtual ~GameHost() = default;

    // Copies the settings controls into name, starts and isEngine of both players.
    // Returns false when the controls cannot be read; the game then does not start.
    virtual bool ReadSettings(std::array<PlayerSlot, 2>& players) = 0;

    // Fills enginePath of every engine player, player 1 first. When a name matches no file,
    // shows message 109 with that name and returns false without looking at the other player.
    virtual bool ResolveEngines(std::array<PlayerSlot, 2>& players) = 0;

    // Runs the engine of the player to move once. Ends either in GameFlow::PlayEngineMove with
    // the engine's answer (and so in the rest of the turn chain, or in the end of the game when
    // the move is refused) or in GameFlow::EngineFailed.
    virtual void RunEngineTurn() = 0;

    // The game has ended as `outcome` says (a five, a full board, an engine's failure). Called
    // once per game, before the flow stops the game.
    virtual void GameEnded(const GameOutcome& outcome) = 0;

    // Shows text `id` modally with `arg` in place of its placeholder, if it has one.
    virtual MsgResult ShowMessage(int id, const std::string& arg, MsgButtons buttons) = 0;
};

// What a window shows of the game: the board, the cursor and the controls. A flow without a view
// (the match runner, the doctor) plays the same game without any of these calls.
class GameView {
  public:
    virtual ~GameView() = default;

    // Lets pending repaints happen, then pauses briefly. No input is processed.
    virtual void FlushPaint() = 0;

    // Enables the settings controls when no game runs, disables them while one runs, and sets
    // the caption of the game button accordingly.
    virtual void UpdateControls() = 0;

    // Repaints the previous and the current cursor cell; with force 0 nothing happens when the
    // cursor has not moved since the last repaint.
    virtual void MoveCursor(int force) = 0;

    // Marks the whole board for redrawing from the current position, without erasing.
    virtual void InvalidateBoard() = 0;

    // State of the "one move at a time" box, read live.
    virtual bool IsSingleStepChecked() = 0;

    // Enables or disables the "continue" button; FocusContinue gives it the keyboard focus.
    virtual void EnableContinue(bool enable) = 0;
    virtual void FocusContinue() = 0;
};

}  // namespace quintor::game
