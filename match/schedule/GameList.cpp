/*
 * Keeps game numbers as runs whose starts ascend, which the binary search in At relies on; m_size
 * is also the start of the next run.
 */
#include "match/schedule/GameList.h"

#include <algorithm>

namespace quintor::match {

void GameList::Append(int number) {
    if (!m_runs.empty() && m_runs.back().first + m_runs.back().count == number) {
        ++m_runs.back().count;
    } else {
        m_runs.push_back({number, 1, m_size});
    }
    ++m_size;
}

void GameList::Clear() {
    m_runs.clear();
    m_size = 0;
}

ScheduledGame GameList::At(int index) const {
    // The last run that starts at or before the index holds it.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                        [](int i, const Run& run) { return i < run.start; });
    // With runs 4 and 7-9 the starts are 0 and 1, so index 2 falls in the second run and gives 7 +
    // (2 - 1) = 8.
    const Run& run = *(after - 1);
    return m_schedule.Game(run.first + (index - run.start));
}

std::string GameList::Text() const {
    std::string out;
    for (const Run& run : m_runs) {
        out += (out.empty() ? "" : ", ") + std::to_string(run.first);
        if (run.count > 1) {
            out += "-" + std::to_string(run.first + run.count - 1);
        }
    }
    return out;
}

}  // namespace quintor::match
