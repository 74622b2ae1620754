#pragma once

#include <cstdint>
#include <vector>

namespace sample {

// Search results by position hash, one entry per slot, the deeper result kept. Win and loss
// scores are stored relative to the position (not to the root), so they stay right when the
// position is met again at another distance from the root.
class TranspositionTable {
  public:
    enum Bound : std::uint8_t { kNoBound, kExact, kLower, kUpper };
    struct Entry {
        std::uint64_t key = 0;
        std::int32_t score = 0;
        std::int16_t move = -1;
        std::int8_t depth = -1;
        Bound bound = kNoBound;
    };

    explicit TranspositionTable(int bits);

    // The entry of this position, or nullptr.
    const Entry* Find(std::uint64_t key) const;
    void Store(std::uint64_t key, int depth, int score, Bound bound, int move);

  private:
    std::vector<Entry> m_entries;
    std::uint64_t m_mask;
};

}  // namespace sample
