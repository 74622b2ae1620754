#pragma once

// The rules of the hostile mix engine: which act it performs on a position, and the move it
// answers when its act answers at all. Deterministic from the position and a seed, so a game
// between two mix engines follows from its first two moves (which the engine picks at random):
// the soak reads those from a game's record and predicts the rest of the game and how it must
// end. Plain C++ only, no code of the referee's: the engine is an outside program.

#include <array>
#include <cstdint>
#include <string_view>

namespace mix {

inline constexpr int kSize = 20;
inline constexpr int kCells = kSize * kSize;

// The board as the board file shows it: '-', 'x' or 'o' at index y * kSize + x.
using Cells = std::array<char, kCells>;

// What the referee has to make of an act.
enum class Effect {
    Answers,            // a legal move is left in the move file; the game goes on
    AnswersThenBreaks,  // a legal move, but what the act leaves spoils the mover's exchange
                        // directory: its next turn warns, a second time the mover loses (106)
    NoAnswer,           // no readable answer (107)
    Hangs,              // no readable answer, and it never ends: the runner stops it at its
                        // limit, a loss on time (the window shows 107)
    IllegalAnswer,      // a taken cell or one off the board (108)
    BrokenMoveFile,     // the move file is no longer a file that may be read (106)
};

enum class Act {
    Play,           // answers its move
    Silent,         // ends without writing
    Garbage,        // writes binary garbage
    Occupied,       // answers a taken cell
    Outside,        // answers "20,3"
    Crash,          // dies of SIGSEGV
    Hang,           // never ends, writes nothing
    HangChild,      // starts a child; both never end; writes nothing
    Escape,         // moves into its parent's process group, never ends, writes nothing
    Flood,          // writes digits without end into the move file (up to the cap), never ends
    MoveDir,        // makes "tah.dat" a directory
    MoveLink,       // makes "tah.dat" a symbolic link to the canary file
    MoveHardLink,   // makes "tah.dat" a hard link to the canary file
    MoveFifo,       // makes "tah.dat" a FIFO
    BoardLink,      // answers, then makes "plocha.dat" a symbolic link to the canary
    BoardHardLink,  // answers, then makes "plocha.dat" a hard link to the canary
    OpenDir,        // answers, then opens the exchange directory to everyone (mode 0755)
    HangAnswer,     // answers, then never ends
    FloodAnswer,    // answers on the first line, then fills the move file up to the cap
    DeleteBoard,    // answers, then deletes "plocha.dat"
    ReplaceBoard,   // answers, then puts another file in place of "plocha.dat"
    Linger,         // answers and ends, leaving a child that overwrites both files a second later
};

struct ActInfo {
    Act act;
    std::string_view name;  // QUINTOR_MIX_ACT names an act to perform on every turn
    int weight;             // chances in 1000 on a turn of the mix
    Effect effect;
};

// Weights: about one turn in twenty ends the game, about one in eight is hostile but answers.
inline constexpr std::array<ActInfo, 22> kActs{{
    {Act::Play, "play", 852, Effect::Answers},
    {Act::Silent, "silent", 4, Effect::NoAnswer},
    {Act::Garbage, "garbage", 4, Effect::NoAnswer},
    {Act::Occupied, "occupied", 4, Effect::IllegalAnswer},
    {Act::Outside, "outside", 4, Effect::IllegalAnswer},
    {Act::Crash, "crash", 4, Effect::NoAnswer},
    {Act::Hang, "hang", 3, Effect::Hangs},
    {Act::HangChild, "hang-child", 3, Effect::Hangs},
    {Act::Escape, "escape", 3, Effect::Hangs},
    {Act::Flood, "flood", 3, Effect::Hangs},
    {Act::MoveDir, "move-dir", 3, Effect::BrokenMoveFile},
    {Act::MoveLink, "move-link", 3, Effect::BrokenMoveFile},
    {Act::MoveHardLink, "move-hardlink", 3, Effect::BrokenMoveFile},
    {Act::MoveFifo, "move-fifo", 3, Effect::BrokenMoveFile},
    {Act::BoardLink, "board-link", 3, Effect::AnswersThenBreaks},
    {Act::BoardHardLink, "board-hardlink", 3, Effect::AnswersThenBreaks},
    {Act::OpenDir, "open-dir", 3, Effect::AnswersThenBreaks},
    {Act::HangAnswer, "hang-answer", 15, Effect::Answers},
    {Act::FloodAnswer, "flood-answer", 10, Effect::Answers},
    {Act::DeleteBoard, "delete-board", 25, Effect::Answers},
    {Act::ReplaceBoard, "replace-board", 25, Effect::Answers},
    {Act::Linger, "linger", 20, Effect::Answers},
}};

inline constexpr int kWeightTotal = 1000;

constexpr int TotalWeight() {
    int sum = 0;
    for (const ActInfo& info : kActs) {
        sum += info.weight;
    }
    return sum;
}
static_assert(TotalWeight() == kWeightTotal);

constexpr const ActInfo& InfoOf(Act act) {
    for (const ActInfo& info : kActs) {
        if (info.act == act) {
            return info;
        }
    }
    return kActs[0];
}

// True when the act keeps the engine running until the referee's time-out.
constexpr bool WaitsForTimeOut(Act act) {
    return act == Act::Hang || act == Act::HangChild || act == Act::Escape || act == Act::Flood ||
           act == Act::HangAnswer;
}

// splitmix64's finaliser.
constexpr std::uint64_t Mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t Hash(const Cells& cells, std::uint64_t seed) {
    std::uint64_t h = Mix64(seed + 0x9e3779b97f4a7c15ULL);
    for (int i = 0; i < kCells; ++i) {
        if (cells[i] != '-') {
            h = Mix64(h ^ (static_cast<std::uint64_t>(i) << 2 | (cells[i] == 'x' ? 1 : 2)));
        }
    }
    return h;
}

constexpr int StoneCount(const Cells& cells) {
    int n = 0;
    for (char c : cells) {
        n += c != '-';
    }
    return n;
}

// The mark of the player to move: X moves first.
constexpr char MoverOf(const Cells& cells) {
    return StoneCount(cells) % 2 == 0 ? 'x' : 'o';
}

// The act of the mix on this position. The first two moves are always plain plays (random
// cells, which make each game different).
constexpr Act PickAct(const Cells& cells, std::uint64_t seed) {
    if (StoneCount(cells) < 2) {
        return Act::Play;
    }
    int roll = static_cast<int>(Hash(cells, seed) % kWeightTotal);
    for (const ActInfo& info : kActs) {
        if (roll < info.weight) {
            return info.act;
        }
        roll -= info.weight;
    }
    return Act::Play;
}

// The length of the line of `mark` stones through cell `index` in direction (dx, dy), counting
// the cell itself as one of them.
constexpr int LineThrough(const Cells& cells, int index, int dx, int dy, char mark) {
    const int x0 = index % kSize, y0 = index / kSize;
    int length = 1;
    for (const int sign : {1, -1}) {
        int x = x0 + sign * dx, y = y0 + sign * dy;
        while (x >= 0 && x < kSize && y >= 0 && y < kSize && cells[y * kSize + x] == mark) {
            ++length;
            x += sign * dx;
            y += sign * dy;
        }
    }
    return length;
}

// The longest line of `mark` that a stone at `index` would be part of.
constexpr int BestLineThrough(const Cells& cells, int index, char mark) {
    constexpr int kDirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    int best = 0;
    for (const auto& d : kDirs) {
        const int length = LineThrough(cells, index, d[0], d[1], mark);
        best = length > best ? length : best;
    }
    return best;
}

// The move of a playing turn, as a cell index; -1 on a full board. Two turns in three the mover
// lengthens its longest line (so games reach five), else it plays an empty cell the hash picks.
// Ties go to the first cell in reading order from a start the hash picks.
constexpr int PlayMove(const Cells& cells, std::uint64_t seed) {
    const std::uint64_t h = Mix64(Hash(cells, seed) ^ 0x5ca1ab1eULL);
    const char mark = MoverOf(cells);
    const int start = static_cast<int>((h >> 8) % kCells);
    const bool build = h % 3 != 0;
    int chosen = -1, chosenScore = 0;
    for (int k = 0; k < kCells; ++k) {
        const int i = (start + k) % kCells;
        if (cells[i] != '-') {
            continue;
        }
        const int score = build ? BestLineThrough(cells, i, mark) : 1;
        if (score > chosenScore) {
            chosen = i;
            chosenScore = score;
        }
        if (!build) {
            break;
        }
    }
    return chosen;
}

}  // namespace mix
