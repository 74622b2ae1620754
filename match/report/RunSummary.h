#pragma once

#include <string>

#include <optional>

#include "match/records/RecordSet.h"
#include "match/stats/Sprt.h"

namespace quintor::match {

// The summary printed at the end of a run, built from all the games of its slice in game order:
// a resumed run, or a merge of shards, prints exactly what one uninterrupted run would.
namespace RunSummary {

// Two engines: the match summary (Summary), with the sequential test when `sprt` is given;
// more: the tournament standings (Standings).
std::string Text(const RecordSet& games, bool interrupted,
                 const std::optional<SprtParams>& sprt = std::nullopt);
// The standings as one JSON document (any number of engines).
std::string Json(const RecordSet& games, bool interrupted);
// Writes Json() to `path`, replacing it. Empty, or why it failed.
std::string WriteJson(const std::string& path, const RecordSet& games, bool interrupted);

}  // namespace RunSummary

}  // namespace quintor::match
