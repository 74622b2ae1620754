#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/GameFlow.h"
#include "game/GameHost.h"

// A window's view for tests: the one-move-at-a-time box and the continue button as flags, and,
// when given a log, the names of the calls in it.
class RecordingView : public quintor::game::GameView {
  public:
    explicit RecordingView(std::vector<std::string>* log = nullptr) : m_log(log) {}

    bool singleStep = false;
    bool continueEnabled = false;

    void FlushPaint() override { Log("FlushPaint"); }
    void UpdateControls() override { Log("UpdateControls"); }
    void MoveCursor(int force) override { Log("MoveCursor " + std::to_string(force)); }
    void InvalidateBoard() override { Log("InvalidateBoard"); }
    bool IsSingleStepChecked() override { return singleStep; }
    void EnableContinue(bool enable) override {
        continueEnabled = enable;
        Log(enable ? "EnableContinue" : "DisableContinue");
    }
    void FocusContinue() override { Log("FocusContinue"); }

  private:
    void Log(const std::string& call) {
        if (m_log != nullptr) {
            m_log->push_back(call);
        }
    }

    std::vector<std::string>* m_log;
};

// A GameHost for tests without a window: owns a GameFlow, takes the players' settings from
// `controls`, records message boxes and the names of the other calls in order, and answers every
// message box with its first button. The end of a game is kept in `ends` and shown as the
// windows show it, as a message box. Engine turns and engine resolution do nothing here;
// subclasses that test the engine link override them. A window's stand-in gives the flow a view.
class RecordingHost : public quintor::game::GameHost {
  public:
    struct Message {
        int id;
        std::string arg;
        quintor::game::MsgButtons buttons;
        int running;  // the game state when the box came up
    };

    quintor::game::GameFlow flow;
    std::array<quintor::game::PlayerSlot, 2> controls;
    std::vector<std::string> log;
    std::vector<Message> messages;
    std::vector<quintor::game::GameOutcome> ends;  // every GameEnded, in order

    explicit RecordingHost(quintor::game::GameView* view = nullptr) : flow(*this, view) {
        controls[0] = {quintor::game::kPlayer1DefaultName, "", 1, 0, quintor::game::CELL_X};
        controls[1] = {quintor::game::kPlayer2DefaultName, "", 0, 0, quintor::game::CELL_O};
    }

    // Sets player `index` to an engine named `name`.
    void MakeEngine(int index, const std::string& name) {
        controls[index].isEngine = 1;
        controls[index].name = name;
    }

    bool ReadSettings(std::array<quintor::game::PlayerSlot, 2>& players) override {
        log.push_back("ReadSettings");
        for (int i = 0; i < 2; ++i) {
            players[i].name = controls[i].name;
            players[i].starts = controls[i].starts;
            players[i].isEngine = controls[i].isEngine;
        }
        return true;
    }
    bool ResolveEngines(std::array<quintor::game::PlayerSlot, 2>&) override { return true; }
    void RunEngineTurn() override { log.push_back("RunEngineTurn"); }
    void GameEnded(const quintor::game::GameOutcome& outcome) override {
        ends.push_back(outcome);
        const quintor::game::GameFlow::EndMessage message = flow.MessageFor(outcome);
        ShowMessage(message.id, message.arg, quintor::game::MsgButtons::Ok);
    }
    quintor::game::MsgResult ShowMessage(int id, const std::string& arg,
                                         quintor::game::MsgButtons buttons) override {
        log.push_back("Message " + std::to_string(id));
        messages.push_back({id, arg, buttons, flow.Running()});
        return buttons == quintor::game::MsgButtons::YesNo ? quintor::game::MsgResult::Yes
                                                           : quintor::game::MsgResult::Ok;
    }

    int Stone(int x, int y) const { return flow.GetBoard().Cell(x, y); }
    int CountStones(int stone) const {
        int n = 0;
        for (int v : flow.GetBoard().AllCells()) {
            n += v == stone;
        }
        return n;
    }
};
