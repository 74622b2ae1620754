#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quintor::match {

// The names engines go by in records and summaries: the file name of each executable found. An
// engine whose file name an earlier engine (in command-line order) already goes by is named
// "<file name>#k", with the smallest k from 2 on that no other engine's name takes, so
// `dir1/engine dir2/engine` become `engine` and `engine#2`, and an engine given twice plays
// itself under two names.
std::vector<std::string> DistinctEngineNames(const std::vector<std::string>& paths);

// `names` made distinct as DistinctEngineNames makes file names, none of them one of `reserved`
// (the names other engines go by): a name in `reserved` gets a suffix from its first use on.
std::vector<std::string> DistinctNames(std::vector<std::string> names,
                                       const std::set<std::string>& reserved = {});

// The name the pairs of an engine's ABOUT line give it (--name-from-about): "NAME VERSION", or
// NAME alone without a version, fit for a name (cmdline::FitEngineName); empty when it has no
// name.
std::string AboutName(const std::map<std::string, std::string>& about);

}  // namespace quintor::match
