// The line-protocol test engines: one program, built once per behaviour with LINE_TEST_MODE
// naming it. Each plays the first empty cell in reading order and misbehaves in one way:
//   no-ok       never answers START (it keeps reading until its input ends)
//   error       answers START with "ERROR cannot play here"
//   garbage     answers its first move with "hello there"
//   occupied    answers its second move with the first occupied cell
//   hang        answers two moves, then never answers again nor ends
//   crash       answers two moves, then dies of a memory fault (SIGSEGV; on Windows an access
//               violation)
//   last-words  answers two moves, then writes four lines to standard error and exits with
//               status 3
//   ignore-end  plays well, but neither END nor the end of its input makes it exit
//   chatty      plays well, sends "MESSAGE 3,3" and "DEBUG 4,4" before every move and a line to
//               standard error, ends its lines with a bare CR, and answers RESTART with UNKNOWN
//   cr-word     ends a command at LF only: a CR before it is part of the last word, so
//               "BEGIN\r" is a command it does not know and "START 20\r" fails
//   info-error  answers "ERROR unknown key KEY" to every INFO key but the time limits
//   big-message sends a MESSAGE line of 1 MiB before every move
//   spend       thinks for its whole timeout_turn before every move
//   spend-load  the same, after loading for 2 s at START
//   report      plays well, and appends to "report.txt" in its working directory an
//               "arg <argument>" line for each of its arguments when it starts, and every INFO line
//               and every line of a move request (BEGIN, TURN, BOARD ... DONE) it is sent; at
//               INFO folder DIR it appends "game" to DIR/games.txt, then to its report "games in
//               folder N" with the lines DIR/games.txt holds now, or "cannot write DIR"
//   no-flush    plays well, but never flushes its standard output: its lines come out only when
//               it exits (fully buffered, as a C program's output to a pipe is by default)
//   swap        completes its own four or blocks the opponent's, else plays the first empty
//               cell, but writes every move as "y,x"
//   one-based   chooses as swap does, but counts both coordinates from 1
//   twice       answers its second move with two moves, one line each: the first empty cell
//               and the next
//   cpus        plays well, and writes to standard error at START the CPUs it may run on, as
//               "cpus LIST" with Linux's Cpus_allowed_list (on Windows its affinity mask's CPUs;
//               "cpus unknown" where it cannot tell)
//   mute        takes START, then never answers a move nor ends
//   debug-print plays well, but prints a line of its search on standard output before every
//               move ("depth 4 score +12 pv 9,9"), as a person debugging it would
//   memory      plays well, but before its second move takes MB mebibytes (its first argument,
//               default 64) and writes every page of them, so that its resident size really
//               grows, and holds them to its end; with the second argument "child" a child
//               process it starts takes and holds them instead (on Linux; on Windows the engine
//               itself)
//   first       misbehaves in no way: two of them play the quickest games there are (X makes a
//               five down the first column at its 41st move), for long runs of many games
// The same source builds for Linux and Windows.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "engines/line/LineLoop.h"

namespace {

constexpr std::string_view kMode = LINE_TEST_MODE;

int g_turnMs = 0;  // the last timeout_turn (spend, spend-load)
int g_memoryMb = 64;         // what memory takes
bool g_memoryChild = false;  // memory: a child takes it

[[noreturn]] void SleepForever() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

// The CPUs this process may run on as Linux lists them ("0-3,8"; on Windows each one, "0,1,2");
// "unknown" where it cannot tell.
std::string AllowedCpus() {
    std::string cpus = "unknown";
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        cpus.clear();
        for (int cpu = 0; cpu < static_cast<int>(sizeof process * 8); ++cpu) {
            if ((process >> cpu) & 1) {
                cpus += (cpus.empty() ? "" : ",") + std::to_string(cpu);
            }
        }
    }
#else
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status != nullptr) {
        char line[512];
        constexpr std::string_view kKey = "Cpus_allowed_list:";
        while (std::fgets(line, sizeof line, status) != nullptr) {
            const std::string_view text(line);
            if (text.substr(0, kKey.size()) == kKey) {
                std::string_view value = text.substr(kKey.size());
                while (!value.empty() && (value.front() == '\t' || value.front() == ' ')) {
                    value.remove_prefix(1);
                }
                while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
                    value.remove_suffix(1);
                }
                cpus = std::string(value);
            }
        }
        std::fclose(status);
    }
#endif
    return cpus;
}

// A store through a null pointer the compiler cannot see as null: a real fault, not a trap it
// would put in its place.
[[noreturn]] void Crash() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

// True when a stone of `who` on the empty cell `at` makes five or more in a line.
bool MakesFive(const line_loop::Cells& cells, int at, line_loop::Cell who) {
    using line_loop::kSize;
    const int x = at % kSize, y = at / kSize;
    for (const auto& [dx, dy] :
         {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{1, -1}}) {
        int count = 1;
        for (const int sign : {1, -1}) {
            for (int i = 1;; ++i) {
                const int cx = x + sign * i * dx, cy = y + sign * i * dy;
                if (cx < 0 || cx >= kSize || cy < 0 || cy >= kSize ||
                    cells[cy * kSize + cx] != who) {
                    break;
                }
                ++count;
            }
        }
        if (count >= 5) {
            return true;
        }
    }
    return false;
}

// Its own five, else a block of the opponent's, else the first empty cell.
line_loop::Move OnePly(const line_loop::Cells& cells) {
    using namespace line_loop;
    for (const Cell who : {kOwn, kOpponent}) {
        for (int i = 0; i < kSize * kSize; ++i) {
            if (cells[i] == kEmpty && MakesFive(cells, i, who)) {
                return Move{i % kSize, i / kSize};
            }
        }
    }
    for (int i = 0; i < kSize * kSize; ++i) {
        if (cells[i] == kEmpty) {
            return Move{i % kSize, i / kSize};
        }
    }
    return Move{};
}

std::string FirstOccupied(const line_loop::Cells& cells) {
    for (int i = 0; i < line_loop::kSize * line_loop::kSize; ++i) {
        if (cells[i] != line_loop::kEmpty) {
            return std::to_string(i % line_loop::kSize) + "," +
                   std::to_string(i / line_loop::kSize);
        }
    }
    return {};
}

void AppendReport(const std::string& line) {
    if (std::FILE* f = std::fopen("report.txt", "ab")) {
        std::fputs((line + "\n").c_str(), f);
        std::fclose(f);
    }
}

// Takes `mb` mebibytes and writes a byte on every page of them; they are never given back.
void TakeMemory(int mb) {
    constexpr std::size_t kPage = 4096;
    const std::size_t bytes = static_cast<std::size_t>(mb) << 20;
    // Volatile, so that the compiler cannot leave out memory that is never read.
    static volatile char* held = nullptr;
    held = static_cast<volatile char*>(std::malloc(bytes));
    for (std::size_t at = 0; held != nullptr && at < bytes; at += kPage) {
        held[at] = 1;
    }
}

// memory: before its second move, the engine or a child of it takes g_memoryMb.
void TakeMemoryOnce() {
#ifndef _WIN32
    if (g_memoryChild) {
        if (fork() == 0) {
            TakeMemory(g_memoryMb);
            SleepForever();
        }
        // Time for the child to take it before the move is answered.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return;
    }
#endif
    TakeMemory(g_memoryMb);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace line_loop;
    Engine engine;
    engine.about = R"(name="test-)" + std::string(kMode) + R"(", version="1", author="Quintor")";
    engine.choose = [](const Cells& cells) {
        for (int i = 0; i < kSize * kSize; ++i) {
            if (cells[i] == kEmpty) {
                return Move{i % kSize, i / kSize};
            }
        }
        return Move{};
    };
    if (kMode == "no-flush") {
        line_loop::flushEachLine = false;
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    } else if (kMode == "no-ok") {
        engine.startAnswer.clear();
    } else if (kMode == "error") {
        engine.startAnswer = "ERROR cannot play here";
    } else if (kMode == "report") {
        for (int i = 1; i < argc; ++i) {
            AppendReport("arg " + std::string(argv[i]));
        }
        engine.onInfo = [](const std::string& key, const std::string& value) {
            AppendReport("INFO " + key + " " + value);
            if (key == "folder") {
                const std::string path = value + "/games.txt";
                std::FILE* games = std::fopen(path.c_str(), "ab");
                const bool written = games != nullptr && std::fputs("game\n", games) >= 0;
                if (games == nullptr || std::fclose(games) != 0 || !written) {
                    AppendReport("cannot write " + value);
                } else if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
                    int lines = 0;
                    for (int c; (c = std::fgetc(in)) != EOF;) {
                        lines += c == '\n';
                    }
                    std::fclose(in);
                    AppendReport("games in folder " + std::to_string(lines));
                }
            }
            return std::string();
        };
        engine.onRequest = [](const std::string& line) { AppendReport(line); };
    } else if (kMode == "ignore-end") {
        std::signal(SIGTERM, SIG_IGN);
        engine.onEnd = [] { SleepForever(); };
    } else if (kMode == "cr-word") {
        engine.crIsText = true;
    } else if (kMode == "info-error") {
        engine.onInfo = [](const std::string& key, const std::string&) -> std::string {
            const bool known =
                key == "timeout_turn" || key == "timeout_match" || key == "time_left";
            return known ? "" : "ERROR unknown key " + key;
        };
    } else if (kMode == "cpus") {
        engine.onStart = [](int) {
            std::fprintf(stderr, "cpus %s\n", AllowedCpus().c_str());
            std::fflush(stderr);
            return std::string();
        };
    } else if (kMode == "memory") {
        g_memoryMb = argc > 1 ? std::atoi(argv[1]) : g_memoryMb;
        g_memoryChild = argc > 2 && std::string_view(argv[2]) == "child";
    } else if (kMode == "spend" || kMode == "spend-load") {
        engine.onInfo = [](const std::string& key, const std::string& value) -> std::string {
            if (key == "timeout_turn") {
                g_turnMs = std::atoi(value.c_str());
            }
            return {};
        };
        if (kMode == "spend-load") {
            engine.onStart = [](int) {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                return std::string();
            };
        }
    }
    engine.beforeMove = [&](const Cells& cells, int sent) -> std::string {
        if (kMode == "garbage" && sent == 0) {
            return "hello there";
        }
        if (kMode == "occupied" && sent == 1) {
            return FirstOccupied(cells);
        }
        if (kMode == "mute") {
            SleepForever();
        }
        if (kMode == "memory" && sent == 1) {
            TakeMemoryOnce();
        }
        if (kMode == "debug-print") {
            Send("depth 4 score +12 pv 9,9");
        }
        if (kMode == "last-words" && sent == 2) {
            for (const char* line :
                 {"loading the book", "searching", "depth 7", "assertion failed: no legal move"}) {
                std::fprintf(stderr, "%s\n", line);
            }
            std::fflush(stderr);
            std::exit(3);
        }
        if (kMode == "twice" && sent == 1) {
            std::string both;
            for (int i = 0, found = 0; i < kSize * kSize && found < 2; ++i) {
                if (cells[i] == kEmpty) {
                    both += (found++ == 0 ? "" : "\r\n") + std::to_string(i % kSize) + "," +
                            std::to_string(i / kSize);
                }
            }
            return both;
        }
        if ((kMode == "hang" || kMode == "crash") && sent == 2) {
            if (kMode == "crash") {
                Crash();
            }
            SleepForever();
        }
        if (kMode == "swap" || kMode == "one-based") {
            const Move m = OnePly(cells);
            const int shift = kMode == "one-based" ? 1 : 0;
            const int x = kMode == "swap" ? m.y : m.x + shift;
            const int y = kMode == "swap" ? m.x : m.y + shift;
            return std::to_string(x) + "," + std::to_string(y);
        }
        if (kMode == "big-message") {
            std::fputs(("MESSAGE " + std::string(1 << 20, 'm') + "\n").c_str(), stdout);
        }
        if (kMode == "spend" || kMode == "spend-load") {
            // Busy, as a search is, until the limit by its own clock from the request.
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(g_turnMs);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        if (kMode == "chatty") {
            std::fputs("MESSAGE 3,3\rDEBUG 4,4\r", stdout);
            std::fputs("chatty is thinking\n", stderr);
            std::fflush(stderr);  // the Windows C runtime buffers it when it is a file
        }
        return {};
    };
    if (kMode == "chatty") {
        engine.restartAnswer = "UNKNOWN restart is not supported";
    }
    const int status = Run(engine);
    if (kMode == "ignore-end") {
        SleepForever();
    }
    return status;
}
