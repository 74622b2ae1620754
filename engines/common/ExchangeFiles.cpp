/*
 * Reads an exchange file whole, replaces one with a move, and lays board text out as a fixed grid.
 */
#include "engines/common/ExchangeFiles.h"

#include <cstdio>

namespace exchange {

std::string ReadAll(const char* path) {
    std::string text;
    if (std::FILE* f = std::fopen(path, "rb")) {
        char buf[1024];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
            text.append(buf, n);
        }
        std::fclose(f);
    }
    return text;
}

bool WriteMove(const char* path, int x, int y) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        return false;
    }
    std::fprintf(f, "%d,%d", x, y);
    // Buffered text may be written out only at the close, so a failed close counts as a failed
    // write.
    return std::fclose(f) == 0;
}

BoardText ParseBoard(const std::string& text) {
    BoardText board;
    for (auto& row : board) {
        row.fill('-');
    }
    int x = 0, y = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++y;
            x = 0;
            continue;
        }
        // Surplus characters are skipped rather than ending the loop, so the next LF still starts
        // a new row.
        if (c == '\r' || y >= kBoardSize || x >= kBoardSize) {
            continue;
        }
        board[y][x++] = c;
    }
    return board;
}

}  // namespace exchange
