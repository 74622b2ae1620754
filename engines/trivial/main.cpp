// trivial-engine: answers the first empty cell in reading order (row 0 first, left to right).
// The cheapest engine that keeps the exchange contract; used for benchmarks and flow tests.
#include <cstdio>

namespace {
constexpr int kSize = 20;
}

int main() {
    std::FILE* board = std::fopen("plocha.dat", "rb");
    if (board == nullptr) {
        return 1;
    }
    int x = 0, y = 0, c = 0;
    while (y < kSize && (c = std::fgetc(board)) != EOF) {
        if (c == '\n') {
            ++y;
            x = 0;
        } else if (c == '-') {
            break;
        } else if (c != '\r') {
            ++x;
        }
    }
    std::fclose(board);
    std::FILE* move = std::fopen("tah.dat", "wb");
    if (move == nullptr) {
        return 1;
    }
    std::fprintf(move, "%d,%d", x, y);
    return std::fclose(move) == 0 ? 0 : 1;
}
