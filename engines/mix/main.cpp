// mix-engine: the hostile mix. On each turn it performs one act of MixRules.h, picked from the
// position (the first two moves of a game are random cells), so that most turns play and the rest
// misbehave in every way the referee has to survive. Its environment:
//   QUINTOR_MIX_SEED     a number that changes the picks (default 0)
//   QUINTOR_MIX_ACT      an act's name: perform that act on every turn instead
//   QUINTOR_MIX_CANARY   the file outside the exchange directory that the link acts point to
//   QUINTOR_MIX_FLOOD_MB the most a flood writes, in MiB (default 256): the disk stays safe even
//                        if nobody stops the engine
//   QUINTOR_MIX_JOURNAL  a file to which each run appends "<pid> <position> <act>\n" before it
//                        acts and "<pid> <position> done\n" when its act is complete (an act
//                        that hangs is never complete); <position> is MixRules' Hash in hex
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engines/mix/MixRules.h"

namespace {

constexpr const char* kBoardFile = "plocha.dat";
constexpr const char* kMoveFile = "tah.dat";
constexpr long kMiB = 1024 * 1024;
constexpr long kDefaultFloodMiB = 256;
constexpr unsigned kLingerSeconds = 2;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

mix::Cells ReadBoard() {
    mix::Cells cells;
    cells.fill('-');
    std::FILE* f = std::fopen(kBoardFile, "rb");
    int i = 0, c = 0;
    while (f != nullptr && i < mix::kCells && (c = std::fgetc(f)) != EOF) {
        if (c != '\r' && c != '\n') {
            cells[i++] = static_cast<char>(c);
        }
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    return cells;
}

void WriteFile(const char* path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

std::string CellText(int index) {
    return std::to_string(index % mix::kSize) + "," + std::to_string(index / mix::kSize);
}

// A random empty cell: the opening moves that make every game different.
int RandomEmptyCell(const mix::Cells& cells) {
    unsigned r = 0;
    if (getrandom(&r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
        r = static_cast<unsigned>(getpid());
    }
    for (int k = 0; k < mix::kCells; ++k) {
        const int i = static_cast<int>((r + k) % mix::kCells);
        if (cells[i] == '-') {
            return i;
        }
    }
    return 0;
}

int FirstTakenCell(const mix::Cells& cells) {
    for (int i = 0; i < mix::kCells; ++i) {
        if (cells[i] != '-') {
            return i;
        }
    }
    return 0;
}

[[noreturn]] void Hang() {
    for (;;) {
        pause();
    }
}

// Writes `prefix`, then `filler` bytes up to the cap, into the move file.
void Flood(const std::string& prefix, char filler) {
    const long capMiB = Env("QUINTOR_MIX_FLOOD_MB").empty()
                            ? kDefaultFloodMiB
                            : std::strtol(Env("QUINTOR_MIX_FLOOD_MB").c_str(), nullptr, 10);
    const int fd = open(kMoveFile, O_WRONLY | O_TRUNC | O_CREAT, 0600);
    if (fd < 0) {
        return;
    }
    long written = write(fd, prefix.data(), prefix.size());
    const std::string chunk(kMiB, filler);
    while (written >= 0 && written < capMiB * kMiB) {
        const ssize_t n = write(fd, chunk.data(), chunk.size());
        if (n <= 0) {
            break;
        }
        written += n;
    }
    close(fd);
}

// Puts a link of kind `hard` to the canary in place of `name`.
void PlantLink(const char* name, bool hard) {
    const std::string canary = Env("QUINTOR_MIX_CANARY");
    unlink(name);
    if (hard) {
        link(canary.c_str(), name);
    } else {
        symlink(canary.c_str(), name);
    }
}

// Appends "<pid> <position> <what>" to the journal in one write.
void Journal(std::uint64_t position, std::string_view what) {
    const std::string path = Env("QUINTOR_MIX_JOURNAL");
    if (path.empty()) {
        return;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(position));
        const std::string line =
            std::to_string(getpid()) + " " + hex + " " + std::string(what) + "\n";
        [[maybe_unused]] const ssize_t n = write(fd, line.data(), line.size());
        close(fd);
    }
}

mix::Act ChooseAct(const mix::Cells& cells, std::uint64_t seed) {
    const std::string forced = Env("QUINTOR_MIX_ACT");
    for (const mix::ActInfo& info : mix::kActs) {
        if (!forced.empty() && forced == info.name) {
            return info.act;
        }
    }
    return mix::PickAct(cells, seed);
}

// What the acts that break the next turn do before they answer (so that an answer, once there,
// always comes with the break).
void ActBeforeAnswer(mix::Act act) {
    switch (act) {
        case mix::Act::BoardLink:
        case mix::Act::BoardHardLink:
            PlantLink(kBoardFile, act == mix::Act::BoardHardLink);
            break;
        case mix::Act::OpenDir:
            chmod(".", 0755);
            break;
        default:
            break;
    }
}

// What the acts that answer do afterwards.
void ActAfterAnswer(mix::Act act) {
    switch (act) {
        case mix::Act::HangAnswer:
            Hang();
        case mix::Act::DeleteBoard:
            unlink(kBoardFile);
            break;
        case mix::Act::ReplaceBoard:
            WriteFile("plocha.new", "not a board\n");
            rename("plocha.new", kBoardFile);
            break;
        case mix::Act::Linger:
            if (fork() == 0) {
                sleep(kLingerSeconds);
                WriteFile(kMoveFile, "lingered");
                WriteFile(kBoardFile, "lingered");
                _exit(0);
            }
            break;
        default:
            break;
    }
}

// The acts that leave no legal answer.
void ActWithoutAnswer(mix::Act act, const mix::Cells& cells) {
    switch (act) {
        case mix::Act::Silent:
            break;
        case mix::Act::Garbage:
            WriteFile(kMoveFile, std::string("\x01\xff garbage\0\x7f", 12));
            break;
        case mix::Act::Occupied:
            WriteFile(kMoveFile, CellText(FirstTakenCell(cells)));
            break;
        case mix::Act::Outside:
            WriteFile(kMoveFile, "20,3");
            break;
        case mix::Act::Crash:
            raise(SIGSEGV);
            break;
        case mix::Act::Hang:
            Hang();
        case mix::Act::HangChild:
            fork();
            Hang();
        case mix::Act::Escape:
            setpgid(0, getpgid(getppid()));
            Hang();
        case mix::Act::Flood:
            Flood("", '1');
            Hang();
        case mix::Act::MoveDir:
            unlink(kMoveFile);
            mkdir(kMoveFile, 0700);
            break;
        case mix::Act::MoveLink:
        case mix::Act::MoveHardLink:
            PlantLink(kMoveFile, act == mix::Act::MoveHardLink);
            break;
        case mix::Act::MoveFifo:
            unlink(kMoveFile);
            mkfifo(kMoveFile, 0600);
            break;
        default:
            break;
    }
}

}  // namespace

int main() {
    const mix::Cells cells = ReadBoard();
    const std::uint64_t seed = std::strtoull(Env("QUINTOR_MIX_SEED").c_str(), nullptr, 10);
    const std::uint64_t position = mix::Hash(cells, seed);
    const mix::Act act = ChooseAct(cells, seed);
    Journal(position, mix::InfoOf(act).name);
    const mix::Effect effect = mix::InfoOf(act).effect;
    if (effect == mix::Effect::Answers || effect == mix::Effect::AnswersThenBreaks) {
        ActBeforeAnswer(act);
        const int move =
            mix::StoneCount(cells) < 2 ? RandomEmptyCell(cells) : mix::PlayMove(cells, seed);
        if (act == mix::Act::FloodAnswer) {
            Flood(CellText(move) + "\r\n", '#');
        } else {
            WriteFile(kMoveFile, CellText(move));
        }
        Journal(position, "done");
        ActAfterAnswer(act);
    } else {
        ActWithoutAnswer(act, cells);
        Journal(position, "done");
    }
    return 0;
}
