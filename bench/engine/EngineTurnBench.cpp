// Measures one engine turn (write the exchange files, launch, wait, read; settle delay 0) with
// the trivial engine against a bare spawn-and-wait of the same executable in the same exchange
// directory (posix_spawn with only the change of directory, then waitpid), and prints the ratio
// of their medians. The two are measured alternately, in turns first one then the other, so that
// drifts of the machine hit both.
// Also prints the time of a sample-engine turn on a middle-game position.
//
// Usage: engine_bench [rounds]   (default 300)
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/EngineRunner.h"
#include "engine/ExchangeDir.h"
#include "engine/ExchangeFiles.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;

namespace {

constexpr int kDefaultRounds = 300;
constexpr int kWarmUp = 10;
using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The plainest start of `path` in `dir` and wait for its end.
void BareSpawnAndWait(const std::string& path, const std::string& dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) == 0) {
        waitpid(pid, nullptr, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// A middle-game position: a few dozen stones around the centre, no five.
Board MiddleGame() {
    Board board;
    for (int i = 0; i < 30; ++i) {
        const int x = 6 + (i * 7) % 9;
        const int y = 6 + (i * 4) % 9;
        board.SetCell(x, y, i % 2 ? CELL_O : CELL_X);
    }
    return board;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    const std::string parent = ExchangeDir::Fetch("quintor-bench");
    const quintor::Result<std::string> made = ExchangeDir::MakeGameDir(parent);
    if (!made) {
        std::fprintf(stderr, "cannot create a directory in %s\n", parent.c_str());
        return 1;
    }
    const std::string& dir = *made;
    const std::string trivial = std::string(QUINTOR_ENGINES_DIR) + "/trivial-engine";
    const std::string sample = std::string(QUINTOR_ENGINES_DIR) + "/sample-engine";
    EngineRunner runner(dir, EngineTiming{kEngineWaitMs, 0});
    const Board board;
    // The bare spawn finds them too.
    if (!ExchangeFiles(dir).WriteExchangeFiles(board, CELL_X)) {
        std::fprintf(stderr, "cannot write the exchange files in %s\n", dir.c_str());
        return 1;
    }

    std::vector<double> bare, turn;
    for (int i = -kWarmUp; i < rounds; ++i) {
        // Odd rounds measure the turn first: whatever one run leaves to the next (disk
        // write-back, caches) then falls on both sides alike.
        double bareUs = 0, turnUs = 0;
        bool answered = true;
        for (int k = 0; k < 2; ++k) {
            const Clock::time_point t0 = Clock::now();
            if ((k == 0) == (i % 2 == 0)) {
                BareSpawnAndWait(trivial, dir);
                bareUs = Micros(Clock::now() - t0);
            } else {
                answered = runner.Run(trivial, board, CELL_X).outcome == TurnOutcome::Answered;
                turnUs = Micros(Clock::now() - t0);
            }
        }
        if (!answered) {
            std::fprintf(stderr, "the trivial engine did not answer\n");
            return 1;
        }
        if (i >= 0) {
            bare.push_back(bareUs);
            turn.push_back(turnUs);
        }
    }
    std::vector<double> sampleTurn;
    const Board middle = MiddleGame();
    for (int i = 0; i < std::max(1, rounds / 10); ++i) {
        const Clock::time_point t0 = Clock::now();
        runner.Run(sample, middle, CELL_X);
        sampleTurn.push_back(Micros(Clock::now() - t0));
    }

    const double bareMedian = Median(bare), turnMedian = Median(turn);
    std::printf("rounds                        %d\n", rounds);
    std::printf("bare spawn-and-wait (median)  %9.1f us\n", bareMedian);
    std::printf("engine turn, settle 0 (median)%9.1f us\n", turnMedian);
    std::printf("ratio turn / bare             %9.3f  (target <= 1.10)\n", turnMedian / bareMedian);
    std::printf("sample-engine turn (median)   %9.1f us  (middle game, 30 stones)\n",
                Median(sampleTurn));
    return 0;
}
