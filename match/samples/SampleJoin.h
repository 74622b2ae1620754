#pragma once

#include <string>
#include <vector>

#include "base/Result.h"

namespace quintor::match {

// What joining sample files gave.
struct JoinedSamples {
    int planned = 0;               // the games of the schedule
    int count = 0;                 // the games sampled in the files
    std::string missing;           // "4, 7-9": the games no file holds; empty when none
    std::vector<std::string> notes;  // what was left out, worth a warning
};

// Joins the sample files `files` (each with its index, SampleIndex) of the shards or runs of one
// schedule into `out` (and its index), in game order whatever the order of `files`: the file one
// run of all their games would have written, byte for byte. Refuses files of another schedule or
// other settings, a game in two files, and files whose games interleave; leaves out what a run
// that did not finish wrote after the last whole run of a file. Fails with why, the file named.
Result<JoinedSamples> JoinSamples(const std::vector<std::string>& files, const std::string& out);

}  // namespace quintor::match
