/*
 * Keeps a growing series within its capacity by doubling the stride between points.
 */
#include "match/report/ThinnedSeries.h"

#include <algorithm>

namespace quintor::match {

ThinnedSeries::ThinnedSeries(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 2)) {
    m_points.reserve(m_capacity);
}

void ThinnedSeries::Add(Point point) {
    if (!Wants(point.x)) {
        return;
    }
    if (m_points.size() == m_capacity) {
        m_stride *= 2;
        // At capacity 4, holding 1 to 4 and adding 5, stride 2 keeps 2 and 4; 5 is then refused by
        // the second test.
        std::erase_if(m_points, [this](const Point& p) { return p.x % m_stride != 0; });
        if (!Wants(point.x)) {
            return;
        }
    }
    m_points.push_back(std::move(point));
}

}  // namespace quintor::match
