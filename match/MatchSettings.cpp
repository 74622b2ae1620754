/*
 * Reduces the settings to what shapes the schedule.
 */
#include "match/MatchSettings.h"

namespace quintor::match {

ScheduleShape MatchSettings::Shape() const {
    // Filled by position, so keep ScheduleShape's order.
    return {static_cast<int>(engines.size()), tournament, games, rounds};
}

}  // namespace quintor::match
