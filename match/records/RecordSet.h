#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/Result.h"
#include "match/openings/OpeningSchedule.h"
#include "match/records/GameRecord.h"
#include "match/records/RecordReader.h"
#include "match/schedule/Schedule.h"
#include "match/schedule/ScheduleTag.h"

namespace quintor::match {

// The finished games of one schedule, gathered from the records of one or more runs or shards.
// Each record is checked before it is taken: it names the same schedule, its game number is in
// the schedule (and in the slice being played), its X and O are the engines the schedule puts
// there, and no game comes twice.
class RecordSet {
  public:
    // Takes the games numbered `first` to `last` of the schedule `tag` describes.
    RecordSet(ScheduleTag tag, int first, int last);
    // Takes every game of the schedule.
    explicit RecordSet(ScheduleTag tag);

    // From now on also checks that each record began from the opening `openings` gives its slot
    // (nothing: from the empty board). The schedule must outlive the set.
    void CheckOpenings(const OpeningSchedule* openings) { m_openings = openings; }

    // Checks and takes the record `entry` read from `file`. Fails with why the record was
    // refused: "FILE:LINE: reason".
    Result<void> Add(const std::string& file, RecordReader::Entry entry);
    // Takes a game this run played (already checked by construction).
    void Add(GameRecord record);

    const Schedule& GetSchedule() const { return m_schedule; }
    const ScheduleTag& Tag() const { return m_tag; }
    int First() const { return m_first; }
    int Last() const { return m_last; }
    int Planned() const { return m_last - m_first + 1; }
    int Count() const { return static_cast<int>(m_games.size()); }
    bool Has(int number) const { return m_games.count(number) != 0; }

    // The games of the slice not taken yet, in schedule order.
    std::vector<ScheduledGame> Missing() const;
    // The taken games in game order.
    std::vector<GameRecord> Sorted() const;

    // "4, 7-9, 12": the numbers of the games not taken yet.
    std::string MissingText() const;

    // One line describing a tag for messages: "a, b, c; round-robin, 2 games per pairing,
    // 1 round; openings <fingerprint> | no openings".
    static std::string Describe(const ScheduleTag& tag);

  private:
    struct Taken {
        GameRecord record;
        std::string where;  // "FILE:LINE", or empty for a game of this run
    };

    ScheduleTag m_tag;
    Schedule m_schedule;
    int m_first;
    int m_last;
    std::map<int, Taken> m_games;
    const OpeningSchedule* m_openings = nullptr;
};

}  // namespace quintor::match
