#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quintor::match {

// Which engines meet in a tournament.
enum class TournamentKind {
    RoundRobin,  // every engine meets every other one
    Gauntlet,    // the first engine meets each of the others; they do not meet each other
};

// "round-robin" or "gauntlet", as on the command line and in the records.
const char* TournamentName(TournamentKind kind);

// The largest schedule taken, from the command line or from records: engines, and games in all.
inline constexpr int kMaxEngines = 256;
inline constexpr int kMaxGames = 1000000;

// Everything the order of the games depends on.
struct ScheduleShape {
    int engines = 2;
    TournamentKind kind = TournamentKind::RoundRobin;
    int gamesPerPairing = 2;  // games of each pairing in one round (--games)
    int rounds = 1;           // how often the whole schedule is played (--rounds)

    friend bool operator==(const ScheduleShape&, const ScheduleShape&) = default;
};

// One game of the schedule.
struct ScheduledGame {
    int number = 0;   // 1-based; names the game in every run of the same schedule
    int pairing = 0;  // index into Schedule::Pairings()
    int xEngine = 0;  // engine index (command-line order, from 0) playing X, who moves first
    int oEngine = 1;
    int slot = 0;  // the pair of its pairing's games it belongs to, from 0; it picks the opening
};

// The games of a match or tournament in their fixed order: a pure function of the shape, so the
// same command line gives the same game numbers in every run, on every machine and in every
// shard.
//
// The pairings are (a, b) with a < b in lexicographic order (gauntlet: (0, b)). Each pairing
// plays T = gamesPerPairing x rounds games, numbered t = 0 .. T-1 within the pairing; games 2s
// and 2s + 1 form slot s: the same opening, with the colours swapped (the pairing's first
// engine plays X when t is even). The schedule runs slot by slot, and within a slot pairing by
// pairing, so every pairing plays the same openings in the same order and a run stopped early
// has played every pairing about equally often. With two engines game n is t = n - 1 of the one
// pairing: ENGINE1 plays X in odd games.
class Schedule {
  public:
    explicit Schedule(ScheduleShape shape);

    const ScheduleShape& Shape() const { return m_shape; }
    int Size() const { return m_perPairing * static_cast<int>(m_pairings.size()); }
    const std::vector<std::pair<int, int>>& Pairings() const { return m_pairings; }

    // Worked out from the number, so a schedule of a million games takes no room.
    // @pre 1 <= number <= Size()
    ScheduledGame Game(int number) const;

    // The number of games a shape gives, computed without building the schedule, saturated at
    // `cap` + 1 so a huge shape can be refused cheaply.
    static long long CountGames(const ScheduleShape& shape, long long cap);

    // The games of shard `index` (1-based) of `count`: the contiguous slice of game numbers
    // floor((index - 1) * Size / count) + 1 .. floor(index * Size / count). Returns the first and
    // last number; first > last for an empty slice.
    // @pre 1 <= index <= count
    std::pair<int, int> Shard(int index, int count) const;

  private:
    ScheduleShape m_shape;
    std::vector<std::pair<int, int>> m_pairings;
    int m_perPairing;  // games of each pairing: gamesPerPairing x rounds
};

}  // namespace quintor::match
