#pragma once

#include <string>

#include "engine/EngineRunner.h"
#include "engine/EngineTurn.h"
#include "tests/support/RecordingHost.h"

// Quick timing for tests: engines that end do so in milliseconds; the ones that hang are given
// this long before they are killed.
inline constexpr EngineTiming kTestTiming{300, 0};

// A window substitute whose engine turns are real: ResolveEngines and RunEngineTurn are the
// engine link's, running engines in `exchangeDir`. The wait indicator shows in the log as
// "Wait on" and "Wait off".
class EngineGameHost : public RecordingHost {
  public:
    explicit EngineGameHost(const std::string& exchangeDir, EngineTiming timing = kTestTiming)
        : runner(exchangeDir, timing) {
        runner.SetWaitIndicator([this](bool on) { log.push_back(on ? "Wait on" : "Wait off"); });
    }

    bool ResolveEngines(std::array<PlayerSlot, 2>& players) override {
        log.push_back("ResolveEngines");
        return ::ResolveEngines(players, *this);
    }
    void RunEngineTurn() override {
        log.push_back("RunEngineTurn");
        outcomes.push_back(::RunEngineTurn(flow, runner));
    }

    EngineRunner runner;
    std::vector<TurnOutcome> outcomes;
};
