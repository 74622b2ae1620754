#pragma once

#include <string>
#include <vector>

#include "game/Rules.h"
#include "match/openings/OpeningSchedule.h"
#include "match/schedule/Schedule.h"

namespace quintor::match {

// What every JSON record says about the schedule it belongs to, so that records can be checked
// (--resume) and joined (merge) without the command line that made them: the engines' names in
// command-line order, the schedule shape and a fingerprint of the openings. Two runs with equal
// tags have the same games under the same numbers.
struct ScheduleTag {
    std::vector<std::string> engines;  // as written in the records (valid UTF-8)
    ScheduleShape shape;
    std::string openings;  // fingerprint of the openings and their order; empty without them
    // The rule and the board of the games. Not in Json(): each record names them itself.
    game::Rules rules{};

    // @pre names.size() == shape.engines
    static ScheduleTag Make(const std::vector<std::string>& names, const ScheduleShape& shape,
                            std::string openings, game::Rules rules = {});

    // The fingerprint of the openings the slots take, in slot order over one turn of the order:
    // "<count> openings, fnv1a64 <16 hex digits>" over each opening's line and moves. Equal for
    // the same file content, order, seed and start.
    static std::string Fingerprint(const OpeningSchedule& openings);

    // The "schedule" member of a record: {"engines":[...],"tournament":"round-robin",
    // "games":2,"rounds":1,"openings":null}
    std::string Json() const;

    friend bool operator==(const ScheduleTag&, const ScheduleTag&) = default;
};

}  // namespace quintor::match
