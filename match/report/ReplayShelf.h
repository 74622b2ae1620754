#pragma once

#include <deque>
#include <vector>

#include "match/records/GameRecord.h"

namespace quintor::match {

// The games kept for replay in a report: the first Each() games and the last Each() games seen,
// so that the memory stays bounded however long the run is. Games arrive in game order.
class ReplayShelf {
  public:
    // @pre each >= 0
    explicit ReplayShelf(int each) : m_each(each) {}

    void Add(const GameRecord& record);

    int Each() const { return m_each; }
    // Every game offered so far.
    int Seen() const { return m_seen; }
    // The kept games in the order they came.
    std::vector<const GameRecord*> Kept() const;

  private:
    int m_each;
    int m_seen = 0;
    std::vector<GameRecord> m_first;
    std::deque<GameRecord> m_last;  // after the first Each(), at most Each() of them
};

}  // namespace quintor::match
