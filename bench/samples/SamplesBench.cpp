// Measures what --sample costs per game: sampling a finished game of 100 engine moves and writing
// its entries through SampleFile, in each format, plain and as an LZ4 frame, for a number of
// games (default 100 000). Prints microseconds per game, the file's size per game, and the peak
// resident memory after the first thousand games and after all of them (from /proc/self/status,
// where there is one): the two stay the same when the writing is streamed.
//
// Usage: samples_bench [games] [directory]   (default 100000, /tmp)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "match/records/GameRecord.h"
#include "match/samples/SampleFile.h"

using namespace quintor::match;

namespace {

using Clock = std::chrono::steady_clock;

// The peak resident memory in KiB, or -1 where it cannot be read.
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// A game of 104 stones (4 from the opening) on 20 x 20, all distinct, X winning.
GameRecord Game(int number) {
    GameRecord r;
    r.game = number;
    r.openingMoves = 4;
    for (int i = 0; i < 104; ++i) {
        r.moves.push_back({(i * 7) % 20, (i * 7 / 20 + i) % 20});
    }
    r.outcome = quintor::game::GameOutcome::On(quintor::game::GameEnd::Five, quintor::game::CELL_X);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string dir = argc > 2 ? argv[2] : "/tmp";
    const GameRecord sample = Game(1);
    std::printf("%d games of %zu stones\n", games, sample.moves.size());
    for (const auto& [name, format] : {std::pair{"csv", SampleFormat::Csv},
                                       std::pair{"bin", SampleFormat::Bin},
                                       std::pair{"binpack", SampleFormat::Binpack}}) {
        for (const bool lz4 : {false, true}) {
            SampleSettings settings;
            settings.path = dir + "/quintor-samples-bench." + name + (lz4 ? ".lz4" : "");
            settings.format = format;
            settings.lz4 = lz4;
            std::filesystem::remove(settings.path);
            SampleFile file;
            const std::string schedule = R"({"engines":["a","b"],"tournament":"round-robin","games":)" +
                                         std::to_string(games) + R"(,"rounds":1,"openings":null})";
            if (const quintor::Result<void> opened = file.Open(settings, schedule, games, true);
                !opened) {
                std::fprintf(stderr, "%s\n", opened.Message().c_str());
                return 1;
            }
            GameRecord record = sample;
            long early = 0;
            const Clock::time_point start = Clock::now();
            for (int g = 1; g <= games; ++g) {
                record.game = g;
                if (!file.Add(record)) {
                    std::fprintf(stderr, "write failed\n");
                    return 1;
                }
                if (g == 1000) {
                    early = PeakKiB();
                }
            }
            (void)file.Close();
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count() / games;
            const auto bytes = std::filesystem::file_size(settings.path);
            std::printf("%-8s%-5s %8.2f us/game %9.0f bytes/game  peak %ld KiB -> %ld KiB\n", name,
                        lz4 ? "lz4" : "", us, static_cast<double>(bytes) / games, early,
                        PeakKiB());
            std::filesystem::remove(settings.path);
        }
    }
    return 0;
}
