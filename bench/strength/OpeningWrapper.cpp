// opening-wrapper: lets a match start from an opening position. A copy of this program stands in
// for an engine; the file "<its own path>.engine" next to it names the real engine. While the
// board holds exactly the first stones of the opening in QUINTOR_OPENING ("x,y x,y ...", the
// first stone x's), it plays the opening's next stone; on any other board it becomes the real
// engine (exec, same directory, same process group), which then plays every later move. With
// QUINTOR_CPU_LOG set it runs the engine as its child instead and appends "<name> <ms>" to that
// file: the processor time (user and system) the engine's move took, which unlike the wall
// time does not grow when other work shares the machine.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 20;

std::string ReadAll(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[1024];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
            text.append(buf, n);
        }
        std::fclose(f);
    }
    return text;
}

// The opening's next stone for this board, or false when the board is not one of its prefixes.
bool NextOpeningStone(const std::string& board, const char* opening, int& nx, int& ny) {
    if (opening == nullptr || board.size() < kSize * (kSize + 2)) {
        return false;
    }
    std::vector<std::array<int, 2>> stones;
    std::istringstream in(opening);
    for (std::string pair; in >> pair;) {
        int x, y;
        if (std::sscanf(pair.c_str(), "%d,%d", &x, &y) != 2) {
            return false;
        }
        stones.push_back({x, y});
    }
    int onBoard = 0;
    for (const char c : board) {
        onBoard += c == 'x' || c == 'o';
    }
    if (onBoard >= static_cast<int>(stones.size())) {
        return false;
    }
    for (int i = 0; i < onBoard; ++i) {
        const char want = i % 2 == 0 ? 'x' : 'o';
        if (board[stones[i][1] * (kSize + 2) + stones[i][0]] != want) {
            return false;
        }
    }
    nx = stones[onBoard][0];
    ny = stones[onBoard][1];
    return true;
}

}  // namespace

int main(int, char** argv) {
    int x, y;
    if (NextOpeningStone(ReadAll("plocha.dat"), std::getenv("QUINTOR_OPENING"), x, y)) {
        std::FILE* f = std::fopen("tah.dat", "wb");
        if (f == nullptr) {
            return 1;
        }
        std::fprintf(f, "%d,%d", x, y);
        return std::fclose(f) == 0 ? 0 : 1;
    }
    std::string engine = ReadAll(std::string(argv[0]) + ".engine");
    while (!engine.empty() && (engine.back() == '\n' || engine.back() == '\r')) {
        engine.pop_back();
    }
    const char* log = std::getenv("QUINTOR_CPU_LOG");
    if (log == nullptr) {
        execl(engine.c_str(), engine.c_str(), static_cast<char*>(nullptr));
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        execl(engine.c_str(), engine.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        return 1;
    }
    const long ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
    if (std::FILE* f = std::fopen(log, "a")) {
        const std::string name = engine.substr(engine.find_last_of('/') + 1);
        std::fprintf(f, "%s %ld\n", name.c_str(), ms);
        std::fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
