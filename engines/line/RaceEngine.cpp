// test-race: a line engine with a race common in the field. It reads its commands as a stream of
// words, not lines, and the first word that reaches it within a short while after it has printed
// a move is lost (its search's input watch is still running then and swallows it). What it reads
// instead is answered as a command: a word it does not know gets "ERROR Unknown command: WORD".
// So when TURN is the word lost, "9,7" is answered with "ERROR Unknown command: 9,7" and the move
// to it never comes; a referee that sends "INFO time_left MS" before every move request loses
// that INFO, and the engine goes on with the request.
//
// Its moves: its own five, else a block of the opponent's four, else the empty cell nearest the
// centre. Arguments: `--window-ms N`, how long after a move a word is still swallowed (default
// 50). Every swallowed word is written to standard error. The same source builds for Linux and
// Windows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// Standard input as words: runs of bytes between blanks and line ends.
class Words {
  public:
    // The next word; false at the end of the input.
    bool Next(std::string& word) {
        word.clear();
        for (;;) {
            while (m_at < m_buffer.size()) {
                const char c = m_buffer[m_at];
                if (IsBlank(c)) {
                    ++m_at;
                    if (!word.empty()) {
                        return true;
                    }
                    continue;
                }
                word += c;
                ++m_at;
            }
            if (!Fill()) {
                return !word.empty();
            }
        }
    }

    // True when a word begins within `ms` milliseconds: its first byte is here or comes.
    bool ArrivesWithin(int ms) {
        for (;;) {
            while (m_at < m_buffer.size() && IsBlank(m_buffer[m_at])) {
                ++m_at;
            }
            if (m_at < m_buffer.size()) {
                return true;
            }
            if (!Readable(ms) || !Fill()) {
                return false;
            }
            ms = 0;  // what came was blanks only: a word must be here already
        }
    }

  private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Reads what is there (waiting for at least one byte); false at the end of the input.
    bool Fill() {
        if (m_at == m_buffer.size()) {
            m_buffer.clear();
            m_at = 0;
        }
        char bytes[4096];
#ifdef _WIN32
        DWORD got = 0;
        if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), bytes, sizeof bytes, &got, nullptr) ||
            got == 0) {
            return false;
        }
#else
        const ssize_t got = read(0, bytes, sizeof bytes);
        if (got <= 0) {
            return false;
        }
#endif
        m_buffer.append(bytes, static_cast<std::size_t>(got));
        return true;
    }

    // True when input (or its end) is there within `ms` milliseconds.
    static bool Readable(int ms) {
#ifdef _WIN32
        const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
        for (;;) {
            DWORD available = 0;
            if (!PeekNamedPipe(GetStdHandle(STD_INPUT_HANDLE), nullptr, 0, nullptr, &available,
                               nullptr) ||
                available > 0) {
                return true;  // bytes, or a broken pipe, which the read reports as the end
            }
            if (GetTickCount64() >= end) {
                return false;
            }
            Sleep(1);
        }
#else
        pollfd in{0, POLLIN, 0};
        return poll(&in, 1, ms) > 0;
#endif
    }

    std::string m_buffer;
    std::size_t m_at = 0;
};

void Send(const std::string& line) {
    std::fputs((line + "\r\n").c_str(), stdout);
    std::fflush(stdout);
}

constexpr int kMaxSize = 32;
constexpr char kEmpty = 0, kOwn = 1, kOpponent = 2;

struct Board {
    int size = 20;
    std::vector<char> cells = std::vector<char>(20 * 20, kEmpty);

    void Reset(int n) {
        size = n;
        cells.assign(static_cast<std::size_t>(n * n), kEmpty);
    }
    bool Inside(int x, int y) const { return x >= 0 && x < size && y >= 0 && y < size; }
    char& At(int x, int y) { return cells[static_cast<std::size_t>(y * size + x)]; }

    bool MakesFive(int x, int y, char who) {
        for (const auto& [dx, dy] :
             {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{1, -1}}) {
            int count = 1;
            for (const int sign : {1, -1}) {
                for (int i = 1; Inside(x + sign * i * dx, y + sign * i * dy) &&
                                At(x + sign * i * dx, y + sign * i * dy) == who;
                     ++i) {
                    ++count;
                }
            }
            if (count >= 5) {
                return true;
            }
        }
        return false;
    }

    // Its own five, else a block of the opponent's, else the empty cell nearest the centre.
    std::pair<int, int> Choose() {
        for (const char who : {kOwn, kOpponent}) {
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    if (At(x, y) == kEmpty && MakesFive(x, y, who)) {
                        return {x, y};
                    }
                }
            }
        }
        std::pair<int, int> best{-1, -1};
        int bestDistance = 0;
        const int centre = size / 2;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int distance = std::abs(x - centre) + std::abs(y - centre);
                if (At(x, y) == kEmpty && (best.first < 0 || distance < bestDistance)) {
                    best = {x, y};
                    bestDistance = distance;
                }
            }
        }
        return best;
    }
};

bool ParseCell(const std::string& word, int& x, int& y, int* who = nullptr) {
    int f = 0;
    if (who == nullptr) {
        return std::sscanf(word.c_str(), "%d,%d", &x, &y) == 2;
    }
    const bool ok = std::sscanf(word.c_str(), "%d,%d,%d", &x, &y, &f) == 3;
    *who = f;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int windowMs = 50;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--window-ms") == 0) {
            windowMs = std::atoi(argv[i + 1]);
        }
    }
    Words words;
    Board board;
    const auto move = [&] {
        const auto [x, y] = board.Choose();
        if (x >= 0) {
            board.At(x, y) = kOwn;
        }
        Send(std::to_string(x) + "," + std::to_string(y));
        std::string lost;
        if (words.ArrivesWithin(windowMs) && words.Next(lost)) {
            std::fprintf(stderr, "race: lost the word %s\n", lost.c_str());
            std::fflush(stderr);
        }
    };
    for (std::string word; words.Next(word);) {
        int x = 0, y = 0, who = 0;
        if (word == "START") {
            std::string size;
            const int n = words.Next(size) ? std::atoi(size.c_str()) : 0;
            if (n < 5 || n > kMaxSize) {
                Send("ERROR unsupported board size " + size);
                continue;
            }
            board.Reset(n);
            Send("OK");
        } else if (word == "RESTART") {
            board.Reset(board.size);
            Send("OK");
        } else if (word == "INFO") {
            std::string key, value;
            words.Next(key);
            words.Next(value);
        } else if (word == "BEGIN") {
            move();
        } else if (word == "TURN") {
            std::string cell;
            if (!words.Next(cell) || !ParseCell(cell, x, y) || !board.Inside(x, y)) {
                Send("ERROR bad cell " + cell);
                continue;
            }
            board.At(x, y) = kOpponent;
            move();
        } else if (word == "BOARD") {
            board.Reset(board.size);
            std::string stone;
            while (words.Next(stone) && stone != "DONE") {
                if (ParseCell(stone, x, y, &who) && board.Inside(x, y)) {
                    board.At(x, y) = who == 1 ? kOwn : kOpponent;
                }
            }
            move();
        } else if (word == "ABOUT") {
            Send(R"(name="test-race", version="1", author="Quintor")");
        } else if (word == "END") {
            return 0;
        } else {
            Send("ERROR Unknown command: " + word);
        }
    }
    return 0;
}
