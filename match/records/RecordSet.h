#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "match/openings/OpeningSchedule.h"
#include "match/records/GameRecord.h"
#include "match/records/RecordReader.h"
#include "match/schedule/GameList.h"
#include "match/schedule/Schedule.h"
#include "match/schedule/ScheduleTag.h"
#include "match/stats/Sprt.h"
#include "match/stats/Tally.h"

namespace quintor::match {

// The finished games of one schedule, gathered from the records of one or more runs or shards.
// Each record is checked before it is taken: it names the same schedule, its game number is in
// the schedule (and in the slice being played), its X and O are the engines the schedule puts
// there, and no game comes twice.
//
// The games themselves are not kept: each is counted into the tally the summary is printed from,
// and a bitmap of game numbers says which are there. So its memory does not grow with the games
// beyond a bit and a few bytes a game (see Tally).
class RecordSet {
  public:
    // Takes the games numbered `first` to `last` of the schedule `tag` describes, into a tally
    // with the sequential test `sprt` when given.
    RecordSet(ScheduleTag tag, int first, int last,
              const std::optional<SprtParams>& sprt = std::nullopt);
    // Takes every game of the schedule, with the sequential test `sprt` when given.
    explicit RecordSet(ScheduleTag tag, const std::optional<SprtParams>& sprt = std::nullopt);

    // From now on also checks that each record began from the opening `openings` gives its slot
    // (nothing: from the empty board). The schedule must outlive the set.
    void CheckOpenings(const OpeningSchedule* openings) { m_openings = openings; }

    // Checks and takes the record `entry` read from `file`, and sets its xEngine and oEngine.
    // Files may be read one after the other or in turns (a line at a time from each), and a file
    // may be read again. Fails with why the record was refused: "FILE:LINE: reason" (for a game
    // there twice the files taken from are read again, as far as they were taken from, to say
    // where it was first).
    Result<void> Add(const std::string& file, RecordReader::Entry& entry);
    // Takes a game this run played (already checked by construction).
    void Add(const GameRecord& record);

    // The tally of the games taken.
    const Tally& GetTally() const { return m_tally; }
    // Takes the sequential test's decision again in game order: once records came out of it.
    void SettleSprt() { m_tally.SettleSprt(); }

    const Schedule& GetSchedule() const { return m_schedule; }
    const ScheduleTag& Tag() const { return m_tag; }
    int First() const { return m_first; }
    int Last() const { return m_last; }
    int Planned() const { return m_last - m_first + 1; }
    int Count() const { return m_count; }
    bool Has(int number) const { return m_taken[number - m_first]; }

    // The games of the slice not taken yet, in schedule order.
    GameList Missing() const;

    // "4, 7-9, 12": the numbers of the games not taken yet.
    std::string MissingText() const;

    // One line describing a tag for messages: "a, b, c; round-robin, 2 games per pairing,
    // 1 round; openings <fingerprint> | no openings".
    static std::string Describe(const ScheduleTag& tag);

  private:
    // Checks `entry` against the schedule; fails with why not, after `where`.
    Result<void> Check(const std::string& where, const RecordReader::Entry& entry) const;
    // "FILE:LINE" of the record of game `number` taken before the one at `file`:`line`.
    std::string FirstPlace(int number, const std::string& file, int line) const;

    // A file records were taken from.
    struct TakenFile {
        std::string path;
        int lines = 0;           // the highest line taken from it
        bool readAgain = false;  // lines were taken from it again after later ones
    };

    ScheduleTag m_tag;
    Schedule m_schedule;
    int m_first;
    int m_last;
    std::vector<bool> m_taken;  // by number - m_first
    int m_count = 0;
    Tally m_tally;
    std::vector<TakenFile> m_files;  // in the order they were first taken from
    const OpeningSchedule* m_openings = nullptr;
};

}  // namespace quintor::match
