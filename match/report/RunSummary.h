#pragma once

#include <string>
#include <vector>

#include "base/Result.h"
#include "match/records/RecordSet.h"

namespace quintor::match {

// The summary printed at the end of a run, built from the tally of all the games of its slice as
// if they came in game order: a resumed run, or a merge of shards, prints exactly what one
// uninterrupted run would (once RecordSet::SettleSprt has been called after records out of
// order).
namespace RunSummary {

// Two engines: the match summary (Summary), with the sequential test when the set has one;
// more: the tournament standings (Standings).
std::string Text(const RecordSet& games, bool interrupted);
// The standings as one JSON document (any number of engines).
std::string Json(const RecordSet& games, bool interrupted);
// Writes Json() to `path`, replacing it.
Result<void> WriteJson(const std::string& path, const RecordSet& games, bool interrupted);

}  // namespace RunSummary

}  // namespace quintor::match
