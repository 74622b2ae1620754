#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "match/records/RecordSet.h"
#include "match/stats/Sprt.h"
#include "match/stats/Tally.h"

namespace quintor::match {

// The summary printed at the end of a run, built from all the games of its slice in game order:
// a resumed run, or a merge of shards, prints exactly what one uninterrupted run would.
namespace RunSummary {

// The tally of `games` in game order, with the sequential test when `sprt` is given. `moveLimits`:
// each engine's limit per move, by index, where it has one (line engines), for the move times.
Tally TallyOf(const RecordSet& games, const std::optional<SprtParams>& sprt,
              const std::vector<int>& moveLimits = {});
// Two engines: the match summary (Summary), with the sequential test when `sprt` is given;
// more: the tournament standings (Standings).
std::string Text(const RecordSet& games, bool interrupted,
                 const std::optional<SprtParams>& sprt = std::nullopt,
                 const std::vector<int>& moveLimits = {});
// The standings as one JSON document (any number of engines).
std::string Json(const RecordSet& games, bool interrupted);
// Writes Json() to `path`, replacing it.
Result<void> WriteJson(const std::string& path, const RecordSet& games, bool interrupted);

}  // namespace RunSummary

}  // namespace quintor::match
