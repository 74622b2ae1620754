#include "ui/shared/WindowHost.h"

#include <chrono>
#include <thread>

#include "game/StringId.h"
#include "game/StringTable.h"
#include "ui/shared/ControlIds.h"

namespace quintor::ui {

namespace {

// Enabled while no game runs, disabled while one runs.
constexpr int kSettingsControls[] = {kIdPlayer1Human,  kIdPlayer1Engine, kIdPlayer1Name,
                                     kIdPlayer1Starts, kIdPlayer2Human,  kIdPlayer2Engine,
                                     kIdPlayer2Name,   kIdPlayer2Starts};

// How often the window's paints are let through while an engine runs.
constexpr int kPaintWhileWaitingMs = 50;

}  // namespace

WindowHost::WindowHost(std::string exchangeDir, engine::EngineTiming timing)
    : m_engines(exchangeDir, timing) {
    m_engines.SetWaitIndicator([this](bool waiting) { ShowWaitCursor(waiting); });
    // A slow engine must not leave an uncovered board unpainted for its whole turn.
    m_engines.SetWhileWaiting([this] { PumpPaints(); }, kPaintWhileWaitingMs);
}

void WindowHost::OnGameButton() {
    if (m_flow.Running() == 1) {
        m_flow.AbortGame();
        if (m_flow.Running() == 0) {
            m_engines.End();
        }
    } else {
        m_flow.StartGame();
    }
}

// The two starts boxes are always in opposite states.
void WindowHost::OnStartsClicked(int clicked, int other) {
    SetChecked(other, !IsChecked(clicked));
}

void WindowHost::OnPlayerKindClicked() {
    EnableControl(kIdSingleStep, IsChecked(kIdPlayer1Engine) && IsChecked(kIdPlayer2Engine));
}

bool WindowHost::ConfirmQuit() {
    if (ShowMessage(game::IDS_CONFIRM_QUIT, {}, game::MsgButtons::YesNo) != game::MsgResult::Yes) {
        return false;
    }
    m_engines.End();
    return true;
}

bool WindowHost::ResolveEngines(std::array<game::PlayerSlot, 2>& players) {
    m_engines.SetLineMoveMs(m_moveSeconds * 1000);
    return m_engines.ResolveAndStart(players, *this);
}

void WindowHost::RunEngineTurn() {
    m_engines.RunTurn(m_flow);
}

// The line engines end before the message is shown: they have nothing more to do. What was
// pressed during the game waits until the box has been closed.
void WindowHost::GameEnded(const game::GameOutcome& outcome) {
    m_engines.End();
    const game::GameFlow::EndMessage message = m_flow.MessageFor(outcome);
    const std::unique_ptr<InputHold> held = HoldInput();
    ShowMessage(message.id, message.arg, game::MsgButtons::Ok);
}

// Only paints run here: input, buttons and the close box wait in the queue until the turn chain
// stops.
void WindowHost::FlushPaint() {
    PumpPaints();
    std::this_thread::sleep_for(std::chrono::milliseconds(engine::kPaintPauseMs));
}

void WindowHost::UpdateControls() {
    const int running = m_flow.Running();
    for (int id : kSettingsControls) {
        EnableControl(id, running == 0);
    }
    SetControlText(kIdGameButton, game::StringTable::Line(
                                      game::StringTable::Text(game::IDS_NEW_OR_ABORT), running));
}

bool WindowHost::IsSingleStepChecked() {
    return IsChecked(kIdSingleStep);
}

void WindowHost::EnableContinue(bool enable) {
    EnableControl(kIdContinue, enable);
}

void WindowHost::FocusContinue() {
    FocusControl(kIdContinue);
}

}  // namespace quintor::ui
