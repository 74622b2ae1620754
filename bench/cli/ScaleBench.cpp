// Benchmark of long runs (run by hand: <build>/bench/cli/scale_bench [GAMES...] [-j N]).
//
// For each GAMES (default 1000 10000), the real quintor-match plays that many games between two
// line engines that play the quickest games there are (line/test-first: a five in 81 moves from
// the empty board), from the shipped openings, with the JSON and SGF records written, and the
// bench prints the wall time, the games per second and the largest resident size of the runner
// (its own peak: the engines are other processes). Each size is played a second time with the
// HTML report kept up to date (--report), and the bench prints what the report costs a game: the
// difference of the two runs' times over the games. Then `quintor-match merge` reads the record of
// the largest run, and `quintor-match report` makes the HTML report of it, with the same figures.
// The sizes should stay flat as the games grow: neither the runner nor merge nor report keeps the
// games.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/cli/BenchProcess.h"
#include "platform/FileSystem.h"

namespace {

struct Figures {
    int status = -1;
    double seconds = 0;
    long peakKb = 0;  // the child's largest resident size
};

// Runs `args` with standard output and error sent to `log`; returns its figures.
Figures Run(const std::vector<std::string>& args, const std::string& log) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = StartLogged(args, log);
    Figures f;
    int wstatus = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &wstatus, 0, &usage) != pid) {
        return f;
    }
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    f.peakKb = usage.ru_maxrss;  // kB on Linux
    return f;
}

void Print(const char* what, int games, const Figures& f) {
    std::printf("%-12s %8d games  %8.1f s  %8.0f games/s  peak %7.1f MB%s\n", what, games,
                f.seconds, games / f.seconds, f.peakKb / 1024.0,
                f.status == 0 ? "" : "  (FAILED: see the log)");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    std::string jobs = "2";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-j" && i + 1 < argc) {
            jobs = argv[++i];
        } else {
            sizes.push_back(std::atoi(argv[i]));
        }
    }
    if (sizes.empty()) {
        sizes = {1000, 10000};
    }
    const std::string dir = quintor::platform::FileSystem::MakeUniqueDir(
                                quintor::platform::FileSystem::TempDir() + '/', "quintor-scale-")
                                .Value();
    const std::string engine = std::string("line:") + QUINTOR_ENGINES_DIR + "/line/test-first";
    std::printf(
        "quintor-match, two line engines (line/test-first), -j %s, records on; logs in %s\n",
        jobs.c_str(), dir.c_str());
    std::string largest;
    int largestGames = 0;
    for (const int games : sizes) {
        const std::string json = dir + "run-" + std::to_string(games) + ".jsonl";
        std::filesystem::remove(json);
        const Figures f =
            Run({QUINTOR_MATCH, "--quiet", "--settle-ms", "0", "-n", std::to_string(games), "-j",
                 jobs, "--openings", "default", "--json", json, "--sgf",
                 dir + "run-" + std::to_string(games) + ".sgf", engine, engine},
                dir + "run-" + std::to_string(games) + ".log");
        Print("run", games, f);
        const std::string reported = dir + "reported-" + std::to_string(games);
        std::filesystem::remove(reported + ".jsonl");
        const Figures r =
            Run({QUINTOR_MATCH, "--quiet", "--settle-ms", "0", "-n", std::to_string(games), "-j",
                 jobs, "--openings", "default", "--json", reported + ".jsonl", "--sgf",
                 reported + ".sgf", "--report", reported + ".html", engine, engine},
                reported + ".log");
        Print("run --report", games, r);
        std::printf("--report costs %.3f ms a game\n", 1000.0 * (r.seconds - f.seconds) / games);
        std::filesystem::remove(reported + ".sgf");
        std::filesystem::remove(reported + ".jsonl");
        if (games > largestGames) {
            largest = json;
            largestGames = games;
        }
        std::filesystem::remove(dir + "run-" + std::to_string(games) + ".sgf");
    }
    if (!largest.empty()) {
        Print("merge", largestGames, Run({QUINTOR_MATCH, "merge", largest}, dir + "merge.log"));
        Print(
            "report", largestGames,
            Run({QUINTOR_MATCH, "report", "-o", dir + "report.html", largest}, dir + "report.log"));
    }
    std::printf("records kept in %s\n", dir.c_str());
    return 0;
}
