/*
 * Decides which opening a slot of the match gets, and in which symmetry. The constructor fixes an
 * order of book indexes once, and each lookup is then plain arithmetic on the slot number, so
 * slots can be asked for in any sequence.
 */
#include "match/openings/OpeningSchedule.h"

#include <numeric>
#include <random>
#include <utility>

namespace quintor::match {

// `m_order` is sized through the member `m_book`, which is initialised first; the parameter has
// been moved from by then.
OpeningSchedule::OpeningSchedule(std::shared_ptr<const OpeningBook> book, OpeningOrder order,
                                 std::uint64_t seed, int start, bool transform, int size)
    : m_book(std::move(book)),
      m_order(m_book->Size()),
      m_start(start - 1),
      m_transform(transform),
      m_size(size) {
    std::iota(m_order.begin(), m_order.end(), 0);
    if (order == OpeningOrder::Random) {
        // std::shuffle and the standard distributions may differ between libraries; the raw
        // output of std::mt19937_64 may not, so the same seed gives the same order everywhere.
        std::mt19937_64 generator(seed);
        for (std::size_t i = m_order.size(); i > 1; --i) {
            std::swap(m_order[i - 1], m_order[generator() % i]);
        }
    }
}

long long OpeningSchedule::Cycle() const {
    return static_cast<long long>(m_order.size()) * (m_transform ? kSymmetryCount : 1);
}

Opening OpeningSchedule::ForSlot(int slot) const {
    const int turns = m_transform ? kSymmetryCount : 1;
    // With transform on and `start` 3, slot 5 gives 2 * 8 + 5 = 21: index 2 of the order, symmetry
    // 5 (MirrorY).
    const long long position = (static_cast<long long>(m_start) * turns + slot) % Cycle();
    const Opening& opening = m_book->At(m_order[position / turns]);
    if (!m_transform) {
        return opening;
    }
    const Symmetry symmetry = static_cast<Symmetry>(position % turns);
    Opening turned{opening.line, {}, symmetry};
    for (const game::CellPos& cell : opening.moves) {
        turned.moves.push_back(Transform(cell, symmetry, m_size));
    }
    return turned;
}

}  // namespace quintor::match
