#pragma once

#include <string>
#include <vector>

namespace quintor::match {

// The names engines go by in records and summaries: the file name of each executable found. An
// engine whose file name an earlier engine (in command-line order) already goes by is named
// "<file name>#k", with the smallest k from 2 on that no other engine's name takes, so
// `dir1/engine dir2/engine` become `engine` and `engine#2`, and an engine given twice plays
// itself under two names.
std::vector<std::string> DistinctEngineNames(const std::vector<std::string>& paths);

}  // namespace quintor::match
