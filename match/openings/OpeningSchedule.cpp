#include "match/openings/OpeningSchedule.h"

#include <numeric>
#include <random>
#include <utility>

namespace quintor::match {

OpeningSchedule::OpeningSchedule(std::shared_ptr<const OpeningBook> book, OpeningOrder order,
                                 std::uint64_t seed, int start)
    : m_book(std::move(book)), m_order(m_book->Size()), m_start(start - 1) {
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

const Opening& OpeningSchedule::ForSlot(int slot) const {
    const long long position = m_start + static_cast<long long>(slot);
    return m_book->At(m_order[position % static_cast<long long>(m_order.size())]);
}

}  // namespace quintor::match
