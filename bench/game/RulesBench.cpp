// Measures what judging one move costs: the whole-board five scan (Board::FindWinner, what the
// freestyle game runs after every move), the scan of the four lines through the move
// (MakesFive, standard and renju), and renju's forbidden-move check (FindForbidden, run before
// every black move under renju). The moves are the empty cells near the stones of middle-game
// positions, made by a fixed pseudo-random walk around the centre, so every run sees the same
// work. Prints nanoseconds per call of each.
//
// Usage: rules_bench [positions]   (default 200)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/Board.h"
#include "game/Forbidden.h"
#include "game/Rules.h"

using namespace quintor::game;

namespace {

constexpr int kDefaultPositions = 200;
constexpr int kStones = 60;
constexpr int kSize = 15;
using Clock = std::chrono::steady_clock;

struct Sample {
    Board board{kSize};
    std::vector<CellPos> moves;  // empty cells next to a stone
};

// A middle-game position: stones of both sides around the centre, no five; then the empty cells
// beside them, where the next move would go.
Sample MakeSample(unsigned& seed) {
    Sample s;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7fff);
    };
    for (int placed = 0, tries = 0; placed < kStones && tries < 10000; ++tries) {
        const CellPos c{kSize / 2 + next() % 11 - 5, kSize / 2 + next() % 11 - 5};
        if (s.board.Cell(c.x, c.y) != CELL_EMPTY) {
            continue;
        }
        const int stone = placed % 2 == 0 ? CELL_X : CELL_O;
        s.board.SetCell(c.x, c.y, stone);
        if (s.board.FindWinner() != 0) {
            s.board.SetCell(c.x, c.y, CELL_EMPTY);
            continue;
        }
        ++placed;
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    near = near || (s.board.Inside(x + dx, y + dy) &&
                                    s.board.Cell(x + dx, y + dy) != CELL_EMPTY);
                }
            }
            if (near && s.board.Cell(x, y) == CELL_EMPTY) {
                s.moves.push_back({x, y});
            }
        }
    }
    return s;
}

template <typename Judge>
double NanosPerCall(std::vector<Sample>& samples, Judge judge, long long& sink) {
    long long calls = 0;
    const auto start = Clock::now();
    for (Sample& s : samples) {
        for (const CellPos m : s.moves) {
            sink += judge(s.board, m);
            ++calls;
        }
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return calls == 0 ? 0 : ns / static_cast<double>(calls);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultPositions;
    unsigned seed = 20261215u;
    std::vector<Sample> samples;
    std::size_t moves = 0;
    for (int i = 0; i < count; ++i) {
        samples.push_back(MakeSample(seed));
        moves += samples.back().moves.size();
    }
    long long sink = 0;
    int forbidden = 0;
    // Each judge places the black stone the way the flow does, then takes it back.
    const auto scan = [](Board& b, CellPos m) {
        b.SetCell(m.x, m.y, CELL_X);
        const int v = b.FindWinner();
        b.SetCell(m.x, m.y, CELL_EMPTY);
        return v;
    };
    const auto lines = [](Board& b, CellPos m) {
        b.SetCell(m.x, m.y, CELL_X);
        const bool v = MakesFive(b, m, CELL_X, Rule::Renju);
        b.SetCell(m.x, m.y, CELL_EMPTY);
        return v ? 1 : 0;
    };
    const auto renju = [&forbidden](Board& b, CellPos m) {
        const bool v = FindForbidden(b, m) != Forbidden::None;
        forbidden += v ? 1 : 0;
        return v ? 1 : 0;
    };
    NanosPerCall(samples, scan, sink);  // warm-up
    const double scanNs = NanosPerCall(samples, scan, sink);
    const double linesNs = NanosPerCall(samples, lines, sink);
    const double renjuNs = NanosPerCall(samples, renju, sink);
    std::printf("%d positions of %d stones on %dx%d, %zu moves judged (%d forbidden)\n", count,
                kStones, kSize, kSize, moves, forbidden);
    std::printf("five scan of the whole board (FindWinner):  %8.1f ns per move\n", scanNs);
    std::printf("five in the lines through the move:         %8.1f ns per move\n", linesNs);
    std::printf("renju forbidden-move check (FindForbidden): %8.1f ns per move (%.2f x the scan)\n",
                renjuNs, scanNs > 0 ? renjuNs / scanNs : 0.0);
    return sink == -1 ? 1 : 0;
}
