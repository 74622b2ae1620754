// sample_bench: the sample engine's search speed and time per move, measured in-process (no
// engine start-up) over whole self-play games from a fixed list of openings, so every run plays
// the same moves. Prints nodes per second and the median and largest time per move, in processor
// time of this process (std::clock), so that other work on a shared machine does not count.
//   sample_bench [node budget]   (default: the engine's own default)
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engines/sample/MoveChooser.h"

namespace {


// Openings as absolute x,y pairs, x first; the games go on from them to a five or 200 stones.
const std::vector<std::vector<std::pair<int, int>>> kOpenings = {
    {{10, 10}},
    {{10, 10}, {11, 11}, {9, 11}},
    {{10, 10}, {10, 11}, {12, 10}},
    {{9, 9}, {10, 10}, {11, 9}, {8, 11}},
    {{10, 10}, {12, 12}, {11, 8}, {8, 9}, {9, 12}},
    {{2, 2}, {3, 3}, {17, 2}},
    {{10, 10}, {11, 10}, {10, 12}, {9, 9}},
    {{10, 9}, {9, 11}, {12, 11}, {11, 12}, {10, 13}, {8, 10}},
};

bool HasFive(const sample::Board& b, int x, int y) {
    const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& d : dirs) {
        int run = 1;
        for (int s = -1; s <= 1; s += 2) {
            for (int k = 1; k < 5; ++k) {
                const int cx = x + s * k * d[0], cy = y + s * k * d[1];
                if (cx < 0 || cy < 0 || cx >= sample::kBoardSize || cy >= sample::kBoardSize ||
                    b[cy][cx] != b[y][x]) {
                    break;
                }
                ++run;
            }
        }
        if (run >= 5) {
            return true;
        }
    }
    return false;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long long budget =
        argc > 1 ? sample::NodeBudgetFrom(argv[1]) : sample::kDefaultNodeBudget;
    std::vector<double> seconds;
    long long nodes = 0;
    double total = 0;
    int depthSum = 0;
    for (std::size_t g = 0; g < kOpenings.size(); ++g) {
        sample::Board board;
        for (auto& row : board) {
            row.fill('-');
        }
        int stones = 0;
        for (const auto& [x, y] : kOpenings[g]) {
            board[y][x] = stones++ % 2 == 0 ? 'x' : 'o';
        }
        bool over = false;
        while (!over && stones < 200) {
            const char mark = stones % 2 == 0 ? 'x' : 'o';
            const std::clock_t t0 = std::clock();
            const sample::Choice c = sample::ChooseMove(board, mark, budget);
            const double s = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
            if (c.x < 0) {
                break;
            }
            seconds.push_back(s);
            total += s;
            nodes += c.nodes;
            depthSum += c.depth;
            board[c.y][c.x] = mark;
            ++stones;
            over = HasFive(board, c.x, c.y);
        }
        std::printf("game %zu: %d stones, %s\n", g + 1, stones,
                    over ? (stones % 2 == 1 ? "x wins" : "o wins") : "no five");
    }
    const double maxSeconds = *std::max_element(seconds.begin(), seconds.end());
    std::printf("node budget      %lld\n", budget);
    std::printf("moves            %zu\n", seconds.size());
    std::printf("nodes per second %.0f\n", nodes / total);
    std::printf("mean depth       %.1f\n", static_cast<double>(depthSum) / seconds.size());
    std::printf("time per move    median %.3f s, max %.3f s, mean %.3f s\n", Median(seconds),
                maxSeconds, total / seconds.size());
    return 0;
}
