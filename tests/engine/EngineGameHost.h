#pragma once

#include <string>

#include "engine/EngineRunner.h"
#include "engine/EngineTurn.h"
#include "tests/support/RecordingHost.h"

// The engine wait of tests whose engines end by themselves: far more than any of them needs, even
// the sample engine under the sanitizers on a busy shared machine, since the time is not what
// they test. An engine that ends returns long before it.
inline constexpr quintor::engine::EngineTiming kTestTiming{10000, 0};
// The engine wait of tests whose engines hang: they are killed after this long, which keeps the
// tests quick and still gives one that answers before it hangs ample time to answer.
inline constexpr quintor::engine::EngineTiming kHangingEngineTiming{1000, 0};

// A host whose engine turns are real: ResolveEngines and RunEngineTurn are the engine link's,
// running engines in `exchangeDir`. The wait indicator shows in the log as "Wait on" and
// "Wait off". Without a `view` the flow has none, as in a match.
class EngineGameHost : public RecordingHost {
  public:
    explicit EngineGameHost(const std::string& exchangeDir,
                            quintor::engine::EngineTiming timing = kTestTiming,
                            quintor::game::GameView* view = nullptr)
        : RecordingHost(view), runner(exchangeDir, timing) {
        runner.SetWaitIndicator([this](bool on) { log.push_back(on ? "Wait on" : "Wait off"); });
    }

    bool ResolveEngines(std::array<quintor::game::PlayerSlot, 2>& players) override {
        log.push_back("ResolveEngines");
        return quintor::engine::ResolveEngines(players, *this);
    }
    void RunEngineTurn() override {
        log.push_back("RunEngineTurn");
        outcomes.push_back(quintor::engine::RunEngineTurn(flow, runner));
    }

    quintor::engine::EngineRunner runner;
    std::vector<quintor::engine::TurnOutcome> outcomes;
};
