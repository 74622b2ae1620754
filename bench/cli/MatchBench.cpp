// Benchmarks of the match runner (run by hand: <build>/bench/cli/cli_bench [rounds]).
//
// 1. Turn overhead. One game of two fill engines (which fill the whole board without five: 400
//    engine moves, a draw) through the runner's own code (Match, one game, settle delay 0),
//    beside 400 bare starts and waits of the same executable in a prepared exchange directory.
//    The ratio game / bare shows what the runner adds to each move: the exchange files, the
//    answer, the game flow, the five scan. Target: within 10 %.
// 2. Concurrency. Games per second of the trivial engine against itself (81 moves a game) at
//    concurrency 1 and 2. Target: close to 2x on 2 cores. Beside it, the same for bare starts
//    of the engine on one and on two threads: the most the machine gives to process starts.
//
// 3. Line link. The same 400-move game between two line-protocol fill engines (one process each,
//    a line written and a line read per move) beside the file game of 1, and beside 400 bare
//    round trips to a child (a line written to cat, the line read back) measured in the same
//    run. A line move alone comes from the difference between a match of 26 such games and one
//    (the later games run in the processes of the first). Targets: a line move within 2x of a bare
//    round trip, and at least 10x faster than a file move (even with the starts counted).
//
// Each measurement is taken `rounds` times (default 5), alternating, and the fastest is shown,
// which is the least disturbed by other work on the machine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ExchangeDir.h"
#include "match/Match.h"
#include "match/schedule/Schedule.h"
#include "platform/ChildProcess.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;
using namespace quintor::cmdline;

using namespace quintor::match;

namespace {

constexpr int kFullGameMoves = 400;

std::string Engine(const char* name) {
    return std::string(QUINTOR_ENGINES_DIR) + "/" + name;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Plays `games` games of `engine` against itself through `link`; returns the wall time and the
// moves played.
double PlayMatch(const std::string& engine, int games, int concurrency, long long& moves,
                 EngineLink link = EngineLink::Files) {
    const Schedule schedule({2, TournamentKind::RoundRobin, games, 1});
    const EngineSpec spec{engine, engine, link, {}, LineTiming{30000, 0}, EngineTiming{30000, 0}};
    MatchConfig config{{spec, spec}, {}, concurrency, ExchangeDir::Fetch("quintor-bench")};
    config.games = GameList(schedule);
    for (int n = 1; n <= schedule.Size(); ++n) {
        config.games.Append(n);
    }
    moves = 0;
    Match match(config, [&moves](const GameRecord& r) {
        moves += static_cast<long long>(r.moves.size());
        return true;
    });
    const auto start = std::chrono::steady_clock::now();
    if (match.Run([] { return false; }) != Match::Status::Completed) {
        std::fprintf(stderr, "the match failed: %s\n", match.Error().c_str());
        std::exit(1);
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

// Starts `engine` `count` times in a directory holding an empty board and the mark 'x', waiting
// for each to end.
double BareStarts(const std::string& engine, int count) {
    const quintor::Result<std::string> made =
        ExchangeDir::MakeGameDir(ExchangeDir::Fetch("quintor-bench"));
    const std::string dir = made ? *made : std::string();
    {
        std::ofstream board(dir + "plocha.dat", std::ios::binary);
        for (int y = 0; y < 20; ++y) {
            board << std::string(20, '-') << "\r\n";
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        std::ofstream(dir + "tah.dat", std::ios::binary) << 'x';
        ChildProcess child = std::move(ChildProcess::Start(engine, dir)).Value();
        child.WaitFor(30000);
        child.Finish();
    }
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    std::filesystem::remove_all(dir);
    return seconds;
}

void TurnOverhead(int rounds) {
    const std::string fill = Engine("fill-engine");
    double game = 1e9, bare = 1e9;
    long long moves = 0;
    for (int i = 0; i < rounds; ++i) {
        game = std::min(game, PlayMatch(fill, 1, 1, moves));
        bare = std::min(bare, BareStarts(fill, kFullGameMoves));
    }
    if (moves != kFullGameMoves) {
        std::fprintf(stderr, "the fill game had %lld moves, not %d\n", moves, kFullGameMoves);
        std::exit(1);
    }
    std::printf(
        "turn overhead: %d-move game %.3f s (%.2f ms/move), %d bare starts %.3f s "
        "(%.2f ms/start), ratio %.3f\n",
        kFullGameMoves, game, game * 1000 / kFullGameMoves, kFullGameMoves, bare,
        bare * 1000 / kFullGameMoves, game / bare);
}

// Seconds for `count` round trips of one line to a child that echoes it (cat), through the same
// pipes as a line engine's.
double BareRoundTrips(int count) {
    quintor::Result<ChildProcess> started = ChildProcess::Start("/bin/cat", "/", {true, {}});
    if (!started) {
        std::fprintf(stderr, "cannot start /bin/cat\n");
        std::exit(1);
    }
    ChildProcess& child = *started;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        child.Write("TURN 10,10\r\n", 30000);
        std::string line;
        while (line.find('\n') == std::string::npos &&
               child.Read(line, 30000) == ChildProcess::ReadResult::Data) {
        }
    }
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    child.Finish();
    return seconds;
}

void LineLink(int rounds) {
    constexpr int kMoreGames = 25;
    const std::string fill = Engine("fill-engine");
    const std::string lineFill = Engine("line-fill-engine");
    double file = 1e9, line = 1e9, lineTwo = 1e9, bare = 1e9;  // seconds
    long long fileMoves = 0, lineMoves = 0, twoMoves = 0;
    for (int i = 0; i < rounds; ++i) {
        file = std::min(file, PlayMatch(fill, 1, 1, fileMoves));
        line = std::min(line, PlayMatch(lineFill, 1, 1, lineMoves, EngineLink::Line));
        lineTwo =
            std::min(lineTwo, PlayMatch(lineFill, 1 + kMoreGames, 1, twoMoves, EngineLink::Line));
        bare = std::min(bare, BareRoundTrips(kFullGameMoves));
    }
    if (fileMoves != kFullGameMoves || lineMoves != kFullGameMoves ||
        twoMoves != (1 + kMoreGames) * kFullGameMoves) {
        std::fprintf(stderr, "the fill games had %lld, %lld and %lld moves\n", fileMoves, lineMoves,
                     twoMoves);
        std::exit(1);
    }
    const double perFile = file * 1000 / kFullGameMoves, perGame = line * 1000 / kFullGameMoves,
                 perBare = bare * 1000 / kFullGameMoves;
    // The later games of a match run in the processes of the first (RESTART): the difference of
    // the two matches is kMoreGames games of moves alone, without the starts and END.
    const double perMove = std::max(lineTwo - line, 0.0) * 1000 / (kMoreGames * kFullGameMoves);
    std::printf(
        "line link: file move %.3f ms; line move %.4f ms (%.4f ms with the engines' starts and END "
        "spread over the game); bare round trip %.4f ms; line / bare %.2f (target <= 2); "
        "file / line %.0f (target >= 10)\n",
        perFile, perMove, perGame, perBare, perMove / perBare, perFile / perGame);
}

// Seconds for `threads` threads doing `count` bare starts each.
double ParallelBareStarts(const std::string& engine, int count, int threads) {
    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> pool;
        for (int i = 0; i < threads; ++i) {
            pool.emplace_back([&] { BareStarts(engine, count); });
        }
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

void Concurrency(int rounds) {
    const std::string trivial = Engine("trivial-engine");
    constexpr int kGames = 8;
    double one = 1e9, two = 1e9;
    long long moves = 0;
    for (int i = 0; i < rounds; ++i) {
        one = std::min(one, PlayMatch(trivial, kGames, 1, moves));
        two = std::min(two, PlayMatch(trivial, kGames, 2, moves));
    }
    std::printf(
        "concurrency: %d games of %lld moves, %.1f games/s at 1, %.1f games/s at 2, "
        "ratio %.2f\n",
        kGames, moves / kGames, kGames / one, kGames / two, one / two);
    double bareOne = 1e9, bareTwo = 1e9;
    constexpr int kStarts = 200;
    for (int i = 0; i < rounds; ++i) {
        bareOne = std::min(bareOne, ParallelBareStarts(trivial, kStarts, 1));
        bareTwo = std::min(bareTwo, ParallelBareStarts(trivial, kStarts, 2));
    }
    std::printf("machine ceiling: bare starts %.0f/s on 1 thread, %.0f/s on 2, ratio %.2f\n",
                kStarts / bareOne, 2 * kStarts / bareTwo, 2 * bareOne / bareTwo);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TurnOverhead(rounds);
    Concurrency(rounds);
    LineLink(rounds);
    return 0;
}
