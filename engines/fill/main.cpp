// fill-engine: fills the board without ever making five. Cell (x, y) belongs to 'x' when
// (x + 2y) mod 4 is 0 or 1, else to 'o'; that pattern has no run longer than two in any row,
// column or diagonal. The engine answers the first empty cell of its own mark's pattern in
// reading order, so two fill engines fill the whole board (200 stones each, X moving first)
// without a five: a game of 400 moves that ends in a full board.
#include <cstdio>

namespace {

constexpr int kSize = 20;

bool BelongsToX(int x, int y) {
    return (x + 2 * y) % 4 < 2;
}

}  // namespace

int main() {
    std::FILE* move = std::fopen("tah.dat", "rb");
    if (move == nullptr) {
        return 1;
    }
    const int mark = std::fgetc(move);
    std::fclose(move);
    std::FILE* board = std::fopen("plocha.dat", "rb");
    if (board == nullptr || (mark != 'x' && mark != 'o')) {
        return 1;
    }
    int x = 0, y = 0, c = 0;
    while (y < kSize && (c = std::fgetc(board)) != EOF) {
        if (c == '\n') {
            ++y;
            x = 0;
        } else if (c == '\r') {
            continue;
        } else if (c == '-' && x < kSize && BelongsToX(x, y) == (mark == 'x')) {
            break;
        } else {
            ++x;
        }
    }
    std::fclose(board);
    move = std::fopen("tah.dat", "wb");
    if (move == nullptr) {
        return 1;
    }
    std::fprintf(move, "%d,%d", x, y);
    return std::fclose(move) == 0 ? 0 : 1;
}
