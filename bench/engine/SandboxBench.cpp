// Measures what the sandbox (platform/Sandbox.h) costs: a file turn of the trivial engine (write
// the exchange files, launch, wait, read; settle delay 0), a line engine's start (to its OK) and
// a line move (BEGIN on a fresh game, to the answer) with the line fill engine, each without and
// with the sandbox, alternately so that drifts of the machine hit both sides; prints the medians
// and what the sandbox adds.
//
// With $QUINTOR_WINDOWS_ENGINES naming the engines of the Windows build, the same for the Windows
// trivial and line fill engines through Wine (a tenth of the rounds, at least 5): without the
// sandbox in the user's Wine prefix, whose server stays up between the turns; with it each start
// in a private copy of the run's prefix, made before the first round.
//
// Usage: sandbox_bench [rounds]   (default 100)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
constexpr int kLeastWineRounds = 5;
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

void Print(const std::string& what, std::pair<double, double> medians) {
    std::printf("%-38s %9.0f us  sandboxed %9.0f us  (+%.0f us, x%.2f)\n", what.c_str(),
                medians.first, medians.second, medians.second - medians.first,
                medians.second / medians.first);
}

// Measures the file turn, the line start and the line move of the engines in `engines` (whose
// names end in `suffix`) in `dir`, `rounds` times each way.
void Measure(int rounds, const std::string& dir, const std::string& engines,
             const std::string& suffix);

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
    Measure(rounds, dir, std::string(QUINTOR_ENGINES_DIR) + "/", "");
    const char* windows = std::getenv("QUINTOR_WINDOWS_ENGINES");
    if (windows == nullptr || *windows == '\0') {
        return 0;
    }
    const std::string engines = std::string(windows) + "/";
    // The run's Wine prefix goes into a folder of its own, made before the first round.
    const quintor::Result<std::string> wineDir = ExchangeDir::MakeGameDir(parent);
    if (!wineDir) {
        std::fprintf(stderr, "cannot create a directory in %s\n", parent.c_str());
        return 1;
    }
    (void)Sandbox::Enable();
    if (const quintor::Result<void> ready =
            Sandbox::Prepare(engines + "trivial-engine.exe", *wineDir);
        !ready) {
        std::fprintf(stderr, "no Wine in the sandbox: %s\n", ready.Message().c_str());
        return 1;
    }
    Sandbox::Disable();
    Measure(std::max(kLeastWineRounds, rounds / 10), dir, engines, ".exe");
    std::error_code ignored;
    std::filesystem::remove_all(*wineDir, ignored);
    return 0;
}

namespace {

void Measure(int rounds, const std::string& dir, const std::string& engines,
             const std::string& suffix) {
    const std::string trivial = engines + "trivial-engine" + suffix;
    const std::string line = engines + "line-fill-engine" + suffix;
    EngineRunner runner(dir, EngineTiming{kEngineWaitMs, 0});
    const Board board;

    Print("file turn (trivial-engine" + suffix + ")", Compare(rounds, [&](double& us) {
              const Clock::time_point t0 = Clock::now();
              const bool answered =
                  runner.Run(trivial, board, CELL_X).outcome == TurnOutcome::Answered;
              us = Micros(Clock::now() - t0);
              return answered;
          }));
    std::vector<double> moves[2];
    Print("line start to OK (line-fill-engine" + suffix + ")", Compare(rounds, [&](double& us) {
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
}

}  // namespace
