/*
 * Stores search results in a fixed array indexed by the low bits of the key, and Find checks the
 * whole key so that another position in the same slot reads as a miss.
 */
#include "engines/sample/TranspositionTable.h"

namespace sample {

TranspositionTable::TranspositionTable(int bits)
    : m_entries(std::size_t{1} << bits), m_mask((std::uint64_t{1} << bits) - 1) {}

const TranspositionTable::Entry* TranspositionTable::Find(std::uint64_t key) const {
    const Entry& e = m_entries[key & m_mask];
    return e.key == key && e.bound != kNoBound ? &e : nullptr;
}

void TranspositionTable::Store(std::uint64_t key, int depth, int score, Bound bound, int move) {
    Entry& e = m_entries[key & m_mask];
    // For the same key, a depth 6 entry stays against a bound from depth 4 but yields to an exact
    // score.
    if (e.key == key && e.depth > depth && bound != kExact) {
        return;
    }
    e.key = key;
    e.score = score;
    e.move = static_cast<std::int16_t>(move);
    e.depth = static_cast<std::int8_t>(depth);
    e.bound = bound;
}

}  // namespace sample
