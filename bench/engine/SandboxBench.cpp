// Measures what the sandbox (platform/Sandbox.h) costs: a file turn of the trivial engine (write
// the exchange files, launch, wait, read; settle delay 0), a line engine's start (to its OK) and
// a line move (BEGIN on a fresh game, to the answer) with the line fill engine, each without and
// with the sandbox, alternately so that drifts of the machine hit both sides; prints the medians
// and what the sandbox adds.
//
// Usage: sandbox_bench [rounds]   (default 100)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineRunner.h"
#include "engine/ExchangeDir.h"
#include "engine/LineEngine.h"
#include "engine/LineProtocol.h"
#include "engine/LineProtocolWords.h"
#include "platform/Sandbox.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

constexpr int kDefaultRounds = 100;
constexpr int kWarmUp = 5;
constexpr int kLineWaitMs = 10000;
using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// `measure` without and with the sandbox, alternately: the medians in microseconds.
std::pair<double, double> Compare(int rounds, const std::function<bool(double&)>& measure) {
    std::vector<double> plain, boxed;
    for (int i = -kWarmUp; i < rounds; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool sandboxed = (k == 0) == (i % 2 == 0);
            if (sandboxed) {
                (void)Sandbox::Enable();
            } else {
                Sandbox::Disable();
            }
            double us = 0;
            if (!measure(us)) {
                std::fprintf(stderr, "a run failed%s\n", sandboxed ? " in the sandbox" : "");
                std::exit(1);
            }
            if (i >= 0) {
                (sandboxed ? boxed : plain).push_back(us);
            }
        }
    }
    Sandbox::Disable();
    return {Median(plain), Median(boxed)};
}

void Print(const char* what, std::pair<double, double> medians) {
    std::printf("%-34s %9.0f us  sandboxed %9.0f us  (+%.0f us, x%.2f)\n", what, medians.first,
                medians.second, medians.second - medians.first, medians.second / medians.first);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    if (const quintor::Result<void> on = Sandbox::Enable(); !on) {
        std::fprintf(stderr, "no sandbox here: %s\n", on.Message().c_str());
        return 1;
    }
    if (const std::string gap = Sandbox::ProcessLimitGap(); !gap.empty()) {
        std::fprintf(stderr, "note: %s\n", gap.c_str());
    }
    const std::string parent = ExchangeDir::Fetch("quintor-bench");
    const quintor::Result<std::string> made = ExchangeDir::MakeGameDir(parent);
    if (!made) {
        std::fprintf(stderr, "cannot create a directory in %s\n", parent.c_str());
        return 1;
    }
    const std::string& dir = *made;
    const std::string trivial = std::string(QUINTOR_ENGINES_DIR) + "/trivial-engine";
    const std::string line = std::string(QUINTOR_ENGINES_DIR) + "/line-fill-engine";
    EngineRunner runner(dir, EngineTiming{kEngineWaitMs, 0});
    const Board board;

    Print("file turn (trivial-engine)", Compare(rounds, [&](double& us) {
              const Clock::time_point t0 = Clock::now();
              const bool answered =
                  runner.Run(trivial, board, CELL_X).outcome == TurnOutcome::Answered;
              us = Micros(Clock::now() - t0);
              return answered;
          }));
    std::vector<double> moves[2];
    Print("line start to OK (line-fill-engine)", Compare(rounds, [&](double& us) {
              LineEngine engine(line, nullptr);
              const Clock::time_point t0 = Clock::now();
              const bool ok =
                  engine.Start(dir, kLineWaitMs, BOARD_SIZE).ack == LineEngine::Ack::Ok;
              us = Micros(Clock::now() - t0);
              // The move, on the started engine: its cost inside the sandbox is the pipes'.
              const Clock::time_point t1 = Clock::now();
              const EngineAnswer answer =
                  engine.Ask(LineProtocol::Command(LineProtocol::kBegin), kLineWaitMs, 0).answer;
              moves[Sandbox::On() ? 1 : 0].push_back(Micros(Clock::now() - t1));
              engine.Kill();
              return ok && answer.outcome == TurnOutcome::Answered;
          }));
    Print("line move (BEGIN to its answer)", {Median(moves[0]), Median(moves[1])});
    return 0;
}
