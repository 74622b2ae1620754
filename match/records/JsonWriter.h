#pragma once

#include <string>

#include "match/records/GameRecord.h"

namespace quintor::match {

// JSON Lines records of finished games.
namespace JsonWriter {

// One game as one JSON object on one line, line end included:
// {"game":1,"x":"...","o":"...","first":"x","result":"1-0","end":"five","message":null,
//  "opening":12,"opening_moves":3,"moves":[[9,9],...],"move_ms":[0,0,0,12,...],"schedule":{...}}
// "first" is always "x" (player 1 moves first); "end" is one of five, full_board, launch_failed,
// exchange_failed, bad_answer, illegal_move, crashed, timeout (the last two only for line
// engines); "message" is 105 to 108 for a failure that has a message, else null; "opening" is the
// line of the opening in its file, or null when the game began on an empty board; the first
// "opening_moves" of "moves" are the opening's stones. "start_ms", [X, O], written when not both
// 0, is what getting each line engine ready for the game took before its first move, a time
// "move_ms" leaves out. "schedule" (see ScheduleTag::Json) is
// written when `schedule` is not empty. Strings are escaped so the line always parses back as JSON.
std::string Format(const GameRecord& record, const std::string& schedule = {});

}  // namespace JsonWriter

}  // namespace quintor::match
