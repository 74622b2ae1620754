// sample_bench: the sample engine's search speed and time per move, measured in-process (no
// engine start-up), in processor time of this process (std::clock), so that other work on a
// shared machine does not count. Prints nodes per second and the median and largest time per
// move over
//   sample_bench [NODES]                  whole self-play games from a fixed list of openings
//   sample_bench --replay FILE [NODES]    every position the engine named "sample-engine" moved
//                                         in, in the games of a quintor-match --json record
// NODES is the node budget (default: the engine's own default).
#include <algorithm>
#include <ctime>
#include <fstream>
#include <regex>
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

// Times one move and adds it to the totals.
struct Totals {
    std::vector<double> seconds;
    long long nodes = 0;
    double total = 0;
    int depthSum = 0;

    sample::Choice Move(const sample::Board& board, char mark, long long budget) {
        const std::clock_t t0 = std::clock();
        const sample::Choice c = sample::ChooseMove(board, mark, budget);
        const double s = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
        seconds.push_back(s);
        total += s;
        nodes += c.nodes;
        depthSum += c.depth;
        return c;
    }
};

sample::Board EmptyBoard() {
    sample::Board board;
    for (auto& row : board) {
        row.fill('-');
    }
    return board;
}

void SelfPlay(long long budget, Totals& totals) {
    for (std::size_t g = 0; g < kOpenings.size(); ++g) {
        sample::Board board = EmptyBoard();
        int stones = 0;
        for (const auto& [x, y] : kOpenings[g]) {
            board[y][x] = stones++ % 2 == 0 ? 'x' : 'o';
        }
        bool over = false;
        while (!over && stones < 200) {
            const char mark = stones % 2 == 0 ? 'x' : 'o';
            const sample::Choice c = totals.Move(board, mark, budget);
            if (c.x < 0) {
                break;
            }
            board[c.y][c.x] = mark;
            ++stones;
            over = HasFive(board, c.x, c.y);
        }
        std::printf("game %zu: %d stones, %s\n", g + 1, stones,
                    over ? (stones % 2 == 1 ? "x wins" : "o wins") : "no five");
    }
}

// The games of a quintor-match JSON record, one per line: the sample engine's turns after the
// opening's stones.
void Replay(const char* path, long long budget, Totals& totals) {
    std::ifstream in(path);
    const std::regex move(R"(\[(\d+),(\d+)\])");
    int games = 0;
    for (std::string line; std::getline(in, line);) {
        const auto movesAt = line.find("\"moves\":[");
        if (movesAt == std::string::npos) {
            continue;
        }
        const char engineMark = line.find("\"x\":\"sample-engine\"") != std::string::npos ? 'x'
                                : line.find("\"o\":\"sample-engine\"") != std::string::npos ? 'o'
                                                                                        : '-';
        std::smatch opening;
        const int openingMoves =
            std::regex_search(line, opening, std::regex(R"("opening_moves":(\d+))"))
                ? std::stoi(opening[1])
                : 0;
        const std::string moves = line.substr(movesAt, line.find("]]", movesAt) - movesAt + 2);
        sample::Board board = EmptyBoard();
        int ply = 0;
        for (std::sregex_iterator it(moves.begin(), moves.end(), move), end; it != end; ++it) {
            const char mark = ply % 2 == 0 ? 'x' : 'o';
            if (mark == engineMark && ply >= openingMoves) {
                totals.Move(board, mark, budget);
            }
            board[std::stoi((*it)[2])][std::stoi((*it)[1])] = mark;
            ++ply;
        }
        ++games;
    }
    std::printf("replayed %d games of %s\n", games, path);
}

}  // namespace

int main(int argc, char** argv) {
    const bool replay = argc > 2 && std::string(argv[1]) == "--replay";
    const char* nodes = replay ? (argc > 3 ? argv[3] : nullptr) : (argc > 1 ? argv[1] : nullptr);
    const long long budget = nodes ? sample::NodeBudgetFrom(nodes) : sample::kDefaultNodeBudget;
    Totals totals;
    if (replay) {
        Replay(argv[2], budget, totals);
    } else {
        SelfPlay(budget, totals);
    }
    if (totals.seconds.empty()) {
        std::printf("no moves\n");
        return 1;
    }
    const std::vector<double>& seconds = totals.seconds;
    const double maxSeconds = *std::max_element(seconds.begin(), seconds.end());
    std::printf("node budget      %lld\n", budget);
    std::printf("moves            %zu\n", seconds.size());
    std::printf("nodes per second %.0f\n", totals.nodes / totals.total);
    std::printf("mean depth       %.1f\n", static_cast<double>(totals.depthSum) / seconds.size());
    std::printf("time per move    median %.3f s, max %.3f s, mean %.3f s\n", Median(seconds),
                maxSeconds, totals.total / seconds.size());
    return 0;
}
