#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/EngineTiming.h"
#include "engine/WindowEngines.h"
#include "game/GameFlow.h"
#include "game/GameHost.h"
#include "ui/shared/MoveTime.h"

namespace quintor::ui {

// The input a window keeps aside while it lives (WindowHost::HoldInput): keys, clicks and the
// close box pressed before; ending it queues them again, in order, for the window's loop.
class InputHold {
  public:
    virtual ~InputHold() = default;
};

// The half of the game's host that both windows share: the flow with its engines, the game
// button, leaving, the end of a game, the controls the flow enables and the paint pause. It makes
// no Qt or OS call; a window derives from it and provides the calls below that reach its widgets
// by their ids (ui/shared/ControlIds.h), the wait cursor, the paint pump and the input queue,
// besides the board (MoveCursor, InvalidateBoard), the settings (ReadSettings) and the message
// box (ShowMessage).
class WindowHost : public game::GameHost, public game::GameView {
  public:
    // @param exchangeDir the engines' exchange directory, ending with a path separator
    explicit WindowHost(std::string exchangeDir, engine::EngineTiming timing = {});
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    game::GameFlow& Flow() { return m_flow; }
    const game::GameFlow& Flow() const { return m_flow; }

    // The seconds a line engine may think per move (ui/shared/MoveTime.h), from the next game on;
    // a number out of range sets the default.
    void SetMoveSeconds(int seconds) { m_moveSeconds = ValidMoveSeconds(seconds); }
    int MoveSeconds() const { return m_moveSeconds; }

    // The game button: starts a game when none runs, else asks whether to abort it, and ends its
    // line engines when it was aborted.
    void OnGameButton();
    // The starts box `clicked` was clicked: `other` takes the opposite state.
    void OnStartsClicked(int clicked, int other);
    // A player's human or engine button was clicked: one move at a time is offered only to two
    // engines.
    void OnPlayerKindClicked();
    // Esc or the close box: asks message 110. True after Yes, with the line engines ended.
    bool ConfirmQuit();

    // GameHost
    bool ResolveEngines(std::array<game::PlayerSlot, 2>& players) override;
    void RunEngineTurn() override;
    void GameEnded(const game::GameOutcome& outcome) override;

    // GameView
    void FlushPaint() override;
    void UpdateControls() override;
    bool IsSingleStepChecked() override;
    void EnableContinue(bool enable) override;
    void FocusContinue() override;

  protected:
    // The window's half: controls by id, texts in UTF-8.
    virtual bool IsChecked(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual void FocusControl(int id) = 0;
    // The hourglass while an engine is awaited.
    virtual void ShowWaitCursor(bool waiting) = 0;
    // Lets the window system's paints happen; input and close requests stay queued.
    virtual void PumpPaints() = 0;
    // Takes the input pending for the window out of its queue until the hold ends, so that a box
    // shown meanwhile takes only what is pressed while it is shown.
    virtual std::unique_ptr<InputHold> HoldInput() = 0;

  private:
    game::GameFlow m_flow{*this, this};
    engine::WindowEngines m_engines;
    int m_moveSeconds = kMoveSecondsDefault;
};

}  // namespace quintor::ui
