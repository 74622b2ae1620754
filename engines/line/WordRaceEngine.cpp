// test-word-race: a line engine with a race common in the field. It reads its commands as a
// stream of blank-separated words (not lines), on a thread of its own, and drops the first word
// that reaches it within kRaceMs after it printed a move (as if its reader were still busy with
// the search). A word it does not know as a command gets "ERROR Unknown command: WORD". So a
// TURN sent the instant its move arrived is lost and the cell after it read as a command; after
// a pause the same TURN is played. It plays the first empty cell in reading order, knows START,
// RESTART, INFO, BEGIN, TURN, BOARD ... DONE, ABOUT and END, and answers with CR LF. With
// QUINTOR_WORD_RACE_QUIET set it ignores the words it does not know without an answer, as other
// engines of this kind do. Portable.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRaceMs = std::chrono::milliseconds(500);
constexpr int kSize = 20;

struct Word {
    std::string text;
    Clock::time_point arrived;
    bool end = false;  // the end of the input
};

std::mutex g_mutex;
std::condition_variable g_ready;
std::deque<Word> g_words;

void Push(Word word) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_words.push_back(std::move(word));
    g_ready.notify_one();
}

// The reading thread: every word as it arrives, with the time its first byte came.
void ReadWords() {
    Word word;
    for (int c; (c = std::getchar()) != EOF;) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.text.empty()) {
                Push(word);
                word = {};
            }
            continue;
        }
        if (word.text.empty()) {
            word.arrived = Clock::now();
        }
        word.text += static_cast<char>(c);
    }
    if (!word.text.empty()) {
        Push(word);
    }
    Push({{}, Clock::now(), true});
}

Clock::time_point g_movedAt;
bool g_justMoved = false;

// The next word; false at the end of the input. The first word that came within kRaceMs after
// the last move was printed is lost.
bool Next(std::string& out) {
    for (;;) {
        std::unique_lock<std::mutex> lock(g_mutex);
        g_ready.wait(lock, [] { return !g_words.empty(); });
        Word word = std::move(g_words.front());
        if (word.end) {
            return false;
        }
        g_words.pop_front();
        lock.unlock();
        const bool dropped =
            g_justMoved && word.arrived >= g_movedAt && word.arrived - g_movedAt < kRaceMs;
        g_justMoved = false;
        if (!dropped) {
            out = word.text;
            return true;
        }
    }
}

void Send(const std::string& line) {
    std::fputs((line + "\r\n").c_str(), stdout);
    std::fflush(stdout);
}

char g_board[kSize * kSize];

void Move() {
    for (int i = 0; i < kSize * kSize; ++i) {
        if (g_board[i] == 0) {
            g_board[i] = 1;
            // Taken before the line goes out: the next command may come back before the write
            // returns.
            g_movedAt = Clock::now();
            g_justMoved = true;
            Send(std::to_string(i % kSize) + "," + std::to_string(i / kSize));
            return;
        }
    }
    Send("ERROR the board is full");
}

void Put(const std::string& cell, char who) {
    int x = -1, y = -1;
    if (std::sscanf(cell.c_str(), "%d,%d", &x, &y) == 2 && x >= 0 && x < kSize && y >= 0 &&
        y < kSize) {
        g_board[y * kSize + x] = who;
    }
}

}  // namespace

int main() {
    const bool quiet = std::getenv("QUINTOR_WORD_RACE_QUIET") != nullptr;
    std::thread(ReadWords).detach();
    for (std::string word, arg; Next(word);) {
        if (word == "START") {
            Next(arg);
            std::fill(g_board, g_board + kSize * kSize, 0);
            Send("OK");
        } else if (word == "RESTART") {
            std::fill(g_board, g_board + kSize * kSize, 0);
            Send("OK");
        } else if (word == "INFO") {
            Next(arg);  // the key
            Next(arg);  // its value
        } else if (word == "BEGIN") {
            std::fill(g_board, g_board + kSize * kSize, 0);
            Move();
        } else if (word == "TURN") {
            if (Next(arg)) {
                Put(arg, 2);
                Move();
            }
        } else if (word == "BOARD") {
            std::fill(g_board, g_board + kSize * kSize, 0);
            while (Next(arg) && arg != "DONE") {
                const bool own = arg.size() > 2 && arg.compare(arg.size() - 2, 2, ",1") == 0;
                Put(arg, own ? 1 : 2);
            }
            Move();
        } else if (word == "ABOUT") {
            Send(R"(name="test-word-race", version="1", author="Quintor")");
        } else if (word == "END") {
            std::fflush(stdout);
            std::_Exit(0);
        } else if (!quiet) {
            Send("ERROR Unknown command: " + word);
        }
    }
    std::fflush(stdout);
    std::_Exit(0);
}
