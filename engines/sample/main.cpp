// sample-engine: a five-in-a-row engine for Quintor. Started with no arguments in the exchange
// directory, it reads the position from "plocha.dat" (20 lines of '-', 'x' and 'o') and its own
// mark from "tah.dat" ('x' or 'o'), and writes its move there as "x,y". It knows nothing of
// Quintor beyond those two files.
#include <cstdio>
#include <string>

#include "engines/sample/MoveChooser.h"

namespace {

constexpr const char* kBoardFile = "plocha.dat";
constexpr const char* kMoveFile = "tah.dat";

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

// Fills `chooser` from the board text, seen by the side playing `mark`. Lines may end in LF or
// CR LF; any character but 'x' and 'o' is an empty cell.
void LoadBoard(const std::string& text, char mark, MoveChooser& chooser) {
    int x = 0, y = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++y;
            x = 0;
            continue;
        }
        if (c == '\r' || y >= MoveChooser::kSize || x >= MoveChooser::kSize) {
            continue;
        }
        if (c == 'x' || c == 'o') {
            chooser.Set(x, y, c == mark ? MoveChooser::kOwn : MoveChooser::kOpponent);
        }
        ++x;
    }
}

}  // namespace

int main() {
    const std::string mark = ReadAll(kMoveFile);
    if (mark.empty() || (mark[0] != 'x' && mark[0] != 'o')) {
        return 1;
    }
    MoveChooser chooser;
    LoadBoard(ReadAll(kBoardFile), mark[0], chooser);
    const MoveChooser::Move move = chooser.Choose();
    std::FILE* f = std::fopen(kMoveFile, "wb");
    if (f == nullptr) {
        return 1;
    }
    std::fprintf(f, "%d,%d", move.x, move.y);
    return std::fclose(f) == 0 ? 0 : 1;
}
