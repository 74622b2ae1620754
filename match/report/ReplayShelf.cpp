/*
 * Keeps copies of the earliest and latest games: with m_each at 2, games 1 to 5 leave 1, 2, 4 and
 * 5.
 */
#include "match/report/ReplayShelf.h"

namespace quintor::match {

void ReplayShelf::Add(const GameRecord& record) {
    ++m_seen;
    if (static_cast<int>(m_first.size()) < m_each) {
        m_first.push_back(record);
        return;
    }
    // With a limit of zero m_last is empty, and pop_front() below would be undefined.
    if (m_each == 0) {
        return;
    }
    // The oldest goes first, so the limit is never exceeded.
    if (static_cast<int>(m_last.size()) == m_each) {
        m_last.pop_front();
    }
    m_last.push_back(record);
}

// The pointers lead into this object's containers; a later Add() can invalidate them.
std::vector<const GameRecord*> ReplayShelf::Kept() const {
    std::vector<const GameRecord*> kept;
    for (const GameRecord& record : m_first) {
        kept.push_back(&record);
    }
    for (const GameRecord& record : m_last) {
        kept.push_back(&record);
    }
    return kept;
}

}  // namespace quintor::match
