// test/hostile: a file engine that, at its first turn of a game (a board with at most one
// stone), tries to reach what an engine must not (see HostileAttempts.h) and reports on its
// standard error what it got; then, as at every turn, it plays the first empty cell.
#include <cstdio>
#include <string>

#include "engines/test/HostileAttempts.h"

int main() {
    std::FILE* board = std::fopen("plocha.dat", "rb");
    if (board == nullptr) {
        return 1;
    }
    int x = 0, y = 0, stones = 0, c = 0;
    std::string move;
    while ((c = std::fgetc(board)) != EOF) {
        if (c == '\n') {
            ++y;
            x = 0;
        } else if (c != '\r') {
            if (c != '-') {
                ++stones;
            } else if (move.empty()) {
                move = std::to_string(x) + "," + std::to_string(y);
            }
            ++x;
        }
    }
    std::fclose(board);
    if (stones <= 1 && !hostile::TryAll()) {
        return 1;
    }
    std::FILE* answer = std::fopen("tah.dat", "wb");
    if (answer == nullptr) {
        return 1;
    }
    std::fputs(move.c_str(), answer);
    std::fclose(answer);
    return 0;
}
