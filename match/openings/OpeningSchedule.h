#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "match/openings/OpeningBook.h"

namespace quintor::match {

enum class OpeningOrder { Sequential, Random };

// Which opening each game of a match starts from. Games are played in colour-swapped pairs:
// games 2k-1 and 2k (k = 1, 2, ...) start from the same opening, with ENGINE1 as X in the odd
// game and ENGINE2 as X in the even one. Pair k takes the k-th opening of the order, counted
// from `start`; when the order runs out it starts again from its top. Transformed, each opening
// of the order is played in the eight symmetries in turn (kSymmetryCount pairs, identity first)
// before the next one: the order is eight times as long.
class OpeningSchedule {
  public:
    // `order`: the file's order, or a permutation of it drawn from `seed` (the same on every
    // platform: a Fisher-Yates shuffle driven by std::mt19937_64, whose output the standard fixes).
    // `start`: 1-based position in that order of the first pair's opening.
    // `transform`: each opening in the eight symmetries of the board of `size` cells a side.
    // @pre book.Size() > 0 and 1 <= start <= book.Size()
    OpeningSchedule(std::shared_ptr<const OpeningBook> book, OpeningOrder order, std::uint64_t seed,
                    int start, bool transform = false, int size = game::BOARD_SIZE);

    const OpeningBook& Book() const { return *m_book; }

    bool Transformed() const { return m_transform; }
    // How many pairs pass before the openings come round again.
    long long Cycle() const;

    // The opening of game `game` (1-based), turned by its symmetry when transformed.
    Opening ForGame(int game) const { return ForSlot(PairOfGame(game) - 1); }
    // The opening of the games of slot `slot` (ScheduledGame::slot, from 0): the slot's pair.
    Opening ForSlot(int slot) const;

    // The pair (1-based) that game `game` belongs to, and whether ENGINE1 plays X in it.
    static int PairOfGame(int game) { return (game + 1) / 2; }
    static bool Engine1IsX(int game) { return game % 2 == 1; }

  private:
    std::shared_ptr<const OpeningBook> m_book;
    std::vector<int> m_order;  // indexes into the book
    int m_start;               // 0-based position in m_order of the first pair's opening
    bool m_transform = false;
    int m_size = game::BOARD_SIZE;
};

}  // namespace quintor::match
