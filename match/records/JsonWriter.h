#pragma once

#include <string>

#include "match/records/GameRecord.h"

namespace quintor::match {

// JSON Lines records of finished games.
namespace JsonWriter {

// One game as one JSON object on one line, line end included: its members (RecordFields::Write),
// then "schedule" (see ScheduleTag::Json) when `schedule` is not empty.
std::string Format(const GameRecord& record, const std::string& schedule = {});

}  // namespace JsonWriter

}  // namespace quintor::match
