#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/GameFlow.h"
#include "game/GameHost.h"

// A GameHost for tests without a window: owns a GameFlow, takes the players' settings from
// `controls`, records message boxes and the names of the other calls in order, and answers every
// message box with its first button. The end of a game is kept in `ends` and shown as the
// windows show it, as a message box. Engine turns and engine resolution do nothing here;
// subclasses that test the engine link override them.
class RecordingHost : public quintor::game::GameHost {
  public:
    struct Message {
        int id;
        std::string arg;
        quintor::game::MsgButtons buttons;
    };

    quintor::game::GameFlow flow{*this};
    std::array<quintor::game::PlayerSlot, 2> controls;
    bool singleStep = false;
    bool continueEnabled = false;
    std::vector<std::string> log;
    std::vector<Message> messages;
    std::vector<quintor::game::GameOutcome> ends;  // every GameEnded, in order

    RecordingHost() {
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
    void FlushPaint() override { log.push_back("FlushPaint"); }
    quintor::game::MsgResult ShowMessage(int id, const std::string& arg,
                                         quintor::game::MsgButtons buttons) override {
        log.push_back("Message " + std::to_string(id));
        messages.push_back({id, arg, buttons});
        return buttons == quintor::game::MsgButtons::YesNo ? quintor::game::MsgResult::Yes
                                                           : quintor::game::MsgResult::Ok;
    }
    void UpdateControls() override { log.push_back("UpdateControls"); }
    void MoveCursor(int) override {}
    void InvalidateBoard() override {}
    bool IsSingleStepChecked() override { return singleStep; }
    void EnableContinue(bool enable) override { continueEnabled = enable; }
    void FocusContinue() override {}

    int Stone(int x, int y) const { return flow.GetBoard().Cell(x, y); }
    int CountStones(int stone) const {
        int n = 0;
        for (int v : flow.GetBoard().AllCells()) {
            n += v == stone;
        }
        return n;
    }
};
