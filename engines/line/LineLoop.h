#pragma once

// The line protocol's engine side, for the line engines built with the project: reads commands
// from standard input (lines ending in LF, CR LF or CR), keeps the position, and answers on
// standard output with CR LF. Moves come from a chooser given by the engine. A program that
// knows only this header and the protocol; it shares no code with Quintor.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace line_loop {

constexpr int kSize = 20;
enum Cell : char { kEmpty = 0, kOwn = 1, kOpponent = 2 };
using Cells = std::array<Cell, kSize * kSize>;  // index y * kSize + x

struct Move {
    int x = -1;
    int y = -1;
};

// What the engine does besides the plain protocol; every hook may be left empty.
struct Engine {
    std::string about;                         // the ABOUT line
    std::function<Move(const Cells&)> choose;  // its move on the position
    // Called before each move is sent with the number of moves this engine sent so far in the
    // game; a non-empty result is sent in place of the move (the misbehaving test engines).
    std::function<std::string(const Cells&, int)> beforeMove;
    std::function<void()> onEnd;       // END: by default the engine exits
    std::string restartAnswer = "OK";  // the answer to RESTART
    std::string startAnswer = "OK";    // the answer to START 20 (empty: none)
    // START N: a non-empty result refuses it with ERROR and that reason; unset, every size is
    // taken (and the engine plays as on 20 x 20). Also where an engine loads something first.
    std::function<std::string(int size)> onStart;
    // Called with the key and value of every INFO line; a non-empty result is sent as the answer.
    std::function<std::string(const std::string& key, const std::string& value)> onInfo;
    // Called with each line of a move request as read (BEGIN, TURN x,y, and BOARD, its stones
    // and DONE), before the move is chosen.
    std::function<void(const std::string& line)> onRequest;
    // Only LF ends a command: a CR before it stays part of the last word, as some engines read.
    bool crIsText = false;
};

// False only for the engine that shows what forgetting to flush does: its lines stay in the
// buffer of its standard output until the buffer fills or the engine exits.
inline bool flushEachLine = true;

inline void Send(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputs("\r\n", stdout);
    if (flushEachLine) {
        std::fflush(stdout);
    }
}

// One line from standard input without its end; false at the end of input. With `crIsText`
// only LF ends a line.
inline bool ReadLine(std::string& line, bool crIsText = false) {
    line.clear();
    for (int c; (c = std::getchar()) != EOF;) {
        if (c == '\n') {
            return true;
        }
        if (c == '\r' && !crIsText) {
            const int next = std::getchar();
            if (next != '\n' && next != EOF) {
                std::ungetc(next, stdin);
            }
            return true;
        }
        line += static_cast<char>(c);
    }
    return !line.empty();
}

inline bool ParseCell(const std::string& text, int& x, int& y) {
    return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2 && x >= 0 && x < kSize && y >= 0 &&
           y < kSize;
}

// Runs the protocol until END or the end of input; returns the exit status.
inline int Run(const Engine& engine) {
    Cells cells{};
    int sent = 0;
    const auto answer = [&] {
        if (engine.beforeMove) {
            const std::string replaced = engine.beforeMove(cells, sent);
            if (!replaced.empty()) {
                ++sent;
                Send(replaced);
                return;
            }
        }
        const Move m = engine.choose(cells);
        if (m.x >= 0) {
            cells[m.y * kSize + m.x] = kOwn;
        }
        ++sent;
        Send(std::to_string(m.x) + "," + std::to_string(m.y));
    };
    const auto request = [&](const std::string& line) {
        if (engine.onRequest) {
            engine.onRequest(line);
        }
    };
    for (std::string line; ReadLine(line, engine.crIsText);) {
        int x = 0, y = 0, f = 0;
        if (line.empty()) {
            continue;
        } else if (line.rfind("START", 0) == 0 && line.back() != '\r') {
            cells = {};
            const int size = std::atoi(line.c_str() + 5);
            if (const std::string refusal = engine.onStart ? engine.onStart(size) : std::string();
                !refusal.empty()) {
                Send("ERROR unsupported board size " + std::to_string(size) + ": " + refusal);
            } else if (!engine.startAnswer.empty()) {
                Send(engine.startAnswer);
            }
        } else if (line == "RESTART") {
            cells = {};
            sent = 0;
            Send(engine.restartAnswer);
        } else if (line.rfind("INFO ", 0) == 0) {
            const std::size_t blank = line.find(' ', 5);
            if (engine.onInfo && blank != std::string::npos) {
                const std::string answer =
                    engine.onInfo(line.substr(5, blank - 5), line.substr(blank + 1));
                if (!answer.empty()) {
                    Send(answer);
                }
            }
        } else if (line == "BEGIN") {
            request(line);
            answer();
        } else if (line.rfind("TURN ", 0) == 0 && ParseCell(line.substr(5), x, y)) {
            request(line);
            cells[y * kSize + x] = kOpponent;
            answer();
        } else if (line == "BOARD") {
            request(line);
            cells = {};
            while (ReadLine(line, engine.crIsText) && line != "DONE") {
                request(line);
                if (std::sscanf(line.c_str(), "%d,%d,%d", &x, &y, &f) == 3 && x >= 0 && x < kSize &&
                    y >= 0 && y < kSize) {
                    cells[y * kSize + x] = f == 1 ? kOwn : kOpponent;
                }
            }
            request("DONE");
            answer();
        } else if (line == "ABOUT") {
            Send(engine.about);
        } else if (line == "END") {
            if (!engine.onEnd) {
                return 0;
            }
            engine.onEnd();
        } else {
            Send("UNKNOWN " + line);
        }
    }
    return 0;
}

}  // namespace line_loop
