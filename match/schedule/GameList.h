#pragma once

#include <string>
#include <vector>

#include "match/schedule/Schedule.h"

namespace quintor::match {

// The games a run plays, in the order it plays them: ascending game numbers of one schedule, kept
// as runs of consecutive numbers. A game is worked out from its number when it is asked for, so
// the list takes a few bytes a run, not a game: a fresh run or a shard is one run, a resumed run
// one run a gap.
class GameList {
  public:
    GameList() : m_schedule(ScheduleShape{}) {}
    explicit GameList(Schedule schedule) : m_schedule(std::move(schedule)) {}

    // Appends game `number`.
    // @pre number is above every number appended before and a game of the schedule
    void Append(int number);
    void Clear();

    int Size() const { return m_size; }
    // @pre 0 <= index < Size()
    ScheduledGame At(int index) const;
    // "4, 7-9, 12": the numbers in the list; empty when there are none.
    std::string Text() const;

  private:
    struct Run {
        int first;  // its first game number
        int count;
        int start;  // the index of its first game in the list
    };

    Schedule m_schedule;
    std::vector<Run> m_runs;
    int m_size = 0;
};

}  // namespace quintor::match
