#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/Result.h"
#include "match/records/GameRecord.h"

namespace quintor::match {

// The members of a game's JSON record, one list for writing and reading: JsonWriter writes them,
// RecordReader reads them back, so the two cannot drift apart.
namespace RecordFields {

// The record's members in the file's order, without braces or the schedule:
// "game":1,"x":"...","o":"...","first":"x","result":"1-0","end":"five"[,"cause":"..."],
// "message":null[,"reason":"..."],"opening":12,"opening_moves":3[,"symmetry":"rotate90"]
// [,"openings_file":"..."],"moves":[[9,9],...],"move_ms":[0,0,0,12,...][,"start_ms":[2100,0]]
// [,"rule":"renju","board_size":15]
// [,"warnings":[{"side":"x","move":4,"text":"..."},...]]
// [,"sprt":{"elo0":0.0,"elo1":5.0,"alpha":0.05,"beta":0.05}]
// "first" is always "x" (player 1 moves first); "end" is a kind of ending (game::EndName);
// "cause" is the rule a forbidden move broke and "reason" why an engine failed (only for a
// failure, then always), both the outcome's cause; "message" is the window's message of a
// failure that has one (105 to 108), else null; "opening" is the line of the opening in its file,
// or null when the game began on an empty board; the first "opening_moves" of "moves" are the
// opening's stones; "symmetry" (only for an opening turned by --openings-transform) names the
// symmetry it was turned by; "start_ms" (only when not both 0) is what getting each line engine
// ready for the game took before its first move, a time "move_ms" leaves out; "rule" and
// "board_size" are left out for freestyle on 20 x 20; "warnings"
// (only when there are any) are what an engine was warned of, with its side and the number of
// the move whose turn found it; "openings_file" (only with openings) is the file the opening
// came from, as given; "sprt" (only for a run with a sequential test) holds the test's settings.
// Strings are escaped so the line always parses back as JSON.
std::string Write(const GameRecord& record);

// The record from the members of a parsed line (xEngine and oEngine are not in it: left 0 and
// 1). Fails when one is missing or impossible. The JSON library throws for a member of another
// type; the caller catches it.
Result<GameRecord> Read(const nlohmann::json& line);

// "not a game record of quintor-match: " and why.
Error NotARecord(const std::string& why);

}  // namespace RecordFields

}  // namespace quintor::match
