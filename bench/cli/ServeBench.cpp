// Benchmark of the live view's cost to a run (run by hand: <build>/bench/cli/serve_bench
// [GAMES] [ROUNDS]).
//
// The real quintor-match plays GAMES games (default 400) at -j 2 between two line engines that
// play the quickest games there are (line/test-first: 81 moves a game, a move in microseconds, so
// that what the runner adds to a move shows), with the JSON records written, in five ways: without
// --serve; with --report alone (the page the view serves too, made once a second); serving
// with nobody watching; with one Server-Sent Events reader (what a browser's
// page is); with 32 readers (the most streams at once); with one reader and four readers that
// connect and never read (stalled browsers). Each way is played ROUNDS times (default 3), the
// ways taking turns, and the bench prints the median wall time per move (to the summary, which
// the runner prints when the games are over), the time from there to its exit (the server's
// stop, which lets the streams send what is queued), the runner's largest
// resident size (its own peak; the engines are other processes), and how many of the moves the
// first reader saw (all of them: it kept up; fewer: it was dropped as too slow).
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/cli/BenchProcess.h"

namespace {

struct Way {
    const char* name;
    bool serve;
    int readers;
    int stalled;
    bool report = false;  // --report: the page the view serves, made without a view
};

struct Figures {
    int status = -1;
    double seconds = 0;      // to the summary: the games' time
    double exitSeconds = 0;  // from the summary to the runner's exit (the server's stop)
    long peakKb = 0;
    long long moves = 0;      // in the records
    long long firstSaw = -1;  // moves the first reader was sent; -1: no reader
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The port the run printed on standard error, once it has (0 after 30 s without).
int WaitForPort(const std::string& log) {
    const std::regex line("live view at http://[^:]+:([0-9]+)/");
    for (int i = 0; i < 3000; ++i) {
        std::smatch m;
        const std::string text = ReadFile(log);
        if (std::regex_search(text, m, line)) {
            return std::stoi(m[1]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// A browser that asks for the events and never reads them.
int Stalled(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    const int small = 1024;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        const std::string ask = "GET /events HTTP/1.1\r\nHost: x\r\n\r\n";
        if (write(s, ask.data(), ask.size()) < 0) {
            std::perror("write");
        }
    }
    return s;
}

Figures Play(const std::string& match, const std::string& engines, const std::string& dir,
             int games, const Way& way) {
    const std::string json = dir + "/games.jsonl";
    const std::string log = dir + "/run.log";
    std::filesystem::remove(json);
    std::filesystem::remove(log);  // the last run's summary is not this one's
    std::vector<std::string> args = {match, "-q", "-n",     std::to_string(games),
                                     "-j",  "2",  "--json", json};
    if (way.serve) {
        args.insert(args.end(), {"--serve", "127.0.0.1:0"});
    }
    if (way.report) {
        args.insert(args.end(), {"--report", dir + "/report.html"});
    }
    args.push_back("line:" + engines + "/line/test-first");
    args.push_back("line:" + engines + "/line/test-first");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = StartLogged(args, log);
    Figures f;
    std::vector<std::thread> readers;
    std::vector<std::atomic<long long>> seen(static_cast<std::size_t>(std::max(way.readers, 1)));
    std::vector<int> stalled;
    if (way.serve) {
        const int port = WaitForPort(log);
        for (int i = 0; i < way.stalled; ++i) {
            stalled.push_back(Stalled(port));
        }
        for (int i = 0; i < way.readers; ++i) {
            readers.emplace_back([port, &seen, i] {
                httplib::Client http("127.0.0.1", port);
                http.set_read_timeout(60);
                std::string tail;  // an event may come cut in two
                http.Get("/events", [&](const char* data, std::size_t size) {
                    tail.append(data, size);
                    std::size_t at = 0;
                    for (std::size_t found;
                         (found = tail.find("event: move\n", at)) != std::string::npos;
                         at = found + 1) {
                        ++seen[i];
                    }
                    // What may begin an event cut in two, and cannot hold a whole one.
                    tail.erase(0, tail.size() > 11 ? tail.size() - 11 : 0);
                    return true;
                });
            });
        }
    }
    // The summary is printed when the games are over, before the server stops.
    std::atomic<bool> ended{false};
    std::chrono::steady_clock::time_point summary{};
    std::thread watch([&] {
        while (!ended && ReadFile(log).find("Games: ") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        summary = std::chrono::steady_clock::now();
    });
    int wstatus = 0;
    rusage usage{};
    const bool waited = pid > 0 && wait4(pid, &wstatus, 0, &usage) == pid;
    const auto exited = std::chrono::steady_clock::now();
    ended = true;
    watch.join();
    if (!waited) {
        return f;
    }
    f.seconds = std::chrono::duration<double>(summary - start).count();
    f.exitSeconds = std::chrono::duration<double>(exited - summary).count();
    for (std::thread& reader : readers) {
        reader.join();
    }
    for (int s : stalled) {
        close(s);
    }
    f.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    f.peakKb = usage.ru_maxrss;
    std::ifstream in(json);
    for (std::string line; std::getline(in, line);) {
        f.moves += static_cast<long long>(nlohmann::json::parse(line)["moves"].size());
    }
    f.firstSaw = way.readers > 0 ? seen[0].load() : -1;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 400;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string dir =
        (std::filesystem::temp_directory_path() / "quintor-serve-bench").string();
    std::filesystem::create_directories(dir);
    const std::vector<Way> ways = {
        {"no --serve", false, 0, 0},     {"--report only", false, 0, 0, true},
        {"--serve, nobody", true, 0, 0}, {"1 reader", true, 1, 0},
        {"32 readers", true, 32, 0},     {"1 + 4 stalled", true, 1, 4}};
    std::vector<std::vector<Figures>> runs(ways.size());
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t w = 0; w < ways.size(); ++w) {
            runs[w].push_back(Play(QUINTOR_MATCH, QUINTOR_ENGINES_DIR, dir, games, ways[w]));
            if (runs[w].back().status != 0) {
                std::printf("%s: FAILED (status %d), see %s/run.log\n", ways[w].name,
                            runs[w].back().status, dir.c_str());
                return 1;
            }
        }
    }
    std::printf("%d games at -j 2, %d rounds, the median of each\n", games, rounds);
    std::printf("%-16s %10s %12s %8s %10s %18s\n", "way", "time", "per move", "exit", "peak",
                "first reader saw");
    for (std::size_t w = 0; w < ways.size(); ++w) {
        std::vector<Figures> taken = runs[w];
        std::sort(taken.begin(), taken.end(),
                  [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
        const Figures& m = taken[taken.size() / 2];
        std::string saw = "-";
        if (m.firstSaw >= 0) {
            saw = std::to_string(m.firstSaw) + " of " + std::to_string(m.moves);
        }
        std::printf("%-16s %8.2f s %9.1f us %6.2f s %7.1f MB %18s\n", ways[w].name, m.seconds,
                    1e6 * m.seconds / static_cast<double>(m.moves), m.exitSeconds,
                    m.peakKb / 1024.0, saw.c_str());
    }
    return 0;
}
