/*
 * Works out a game from its number by arithmetic over the list of pairings, so no table of games
 * is kept, and splits the numbers into shards.
 */
#include "match/schedule/Schedule.h"

namespace quintor::match {

namespace {

std::vector<std::pair<int, int>> MakePairings(const ScheduleShape& shape) {
    std::vector<std::pair<int, int>> pairings;
    // In a gauntlet only engine 0 meets the others: four engines make 3 pairings, against 6 in a
    // round-robin.
    const int firsts = shape.kind == TournamentKind::Gauntlet ? 1 : shape.engines;
    for (int a = 0; a < firsts; ++a) {
        for (int b = a + 1; b < shape.engines; ++b) {
            pairings.emplace_back(a, b);
        }
    }
    return pairings;
}

}  // namespace

const char* TournamentName(TournamentKind kind) {
    return kind == TournamentKind::Gauntlet ? "gauntlet" : "round-robin";
}

Schedule::Schedule(ScheduleShape shape)
    : m_shape(shape),
      m_pairings(MakePairings(shape)),
      m_perPairing(shape.gamesPerPairing * shape.rounds) {}

ScheduledGame Schedule::Game(int number) const {
    // Slot by slot, and within a slot pairing by pairing, each pairing's two games of the slot
    // (one in the last slot when a pairing plays an odd number of games).
    const int pairings = static_cast<int>(m_pairings.size());
    const int index = number - 1;
    const int inFullSlots = 2 * pairings * (m_perPairing / 2);
    int slot, p, t;
    // With 3 pairings of 3 games, the full slots hold 6 games. Game 4 (index 3) is slot 0, pairing
    // 1, t = 1, so b plays X; game 8 (index 7) is slot 1, pairing 1, t = 2, so a does.
    if (index < inFullSlots) {
        slot = index / (2 * pairings);
        p = index % (2 * pairings) / 2;
        t = 2 * slot + index % 2;
    } else {
        slot = m_perPairing / 2;
        p = index - inFullSlots;
        t = 2 * slot;
    }
    const auto [a, b] = m_pairings[p];
    const bool firstIsX = t % 2 == 0;
    return {number, p, firstIsX ? a : b, firstIsX ? b : a, slot};
}

long long Schedule::CountGames(const ScheduleShape& shape, long long cap) {
    const long long e = shape.engines;
    const long long pairings = shape.kind == TournamentKind::Gauntlet ? e - 1 : e * (e - 1) / 2;
    const long long perPairing = static_cast<long long>(shape.gamesPerPairing) * shape.rounds;
    // Dividing the cap avoids a product that could overflow; cap + 1 stands for any larger count.
    if (perPairing > cap || (pairings > 0 && perPairing > cap / pairings)) {
        return cap + 1;
    }
    return pairings * perPairing;
}

std::pair<int, int> Schedule::Shard(int index, int count) const {
    // Each shard starts right after the one before it ends: 10 games in 3 shards give 1-3, 4-6 and
    // 7-10. With more shards than games, some get a first above their last, which is an empty
    // range.
    const long long size = Size();
    return {static_cast<int>((index - 1) * size / count) + 1,
            static_cast<int>(index * size / count)};
}

}  // namespace quintor::match
