#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "match/samples/Sampler.h"

namespace quintor::match {

// Consecutive game numbers, first to last.
struct GameRun {
    int first = 0;
    int last = 0;
    friend bool operator==(const GameRun&, const GameRun&) = default;
};

// Appends game `number` to `runs`, extending the last run when it follows on.
void AppendGame(std::vector<GameRun>& runs, int number);
// "1-12, 15": the runs in their order.
std::string GamesText(const std::vector<GameRun>& runs);

// What one run wrote into a sample file. The sample file holds c-gomoku-cli's bytes and nothing
// of ours, so what ties it to its schedule and its games stands in its index beside it,
// FILE.games: one JSON line per run that wrote to it, appended when the run closes the file.
struct SampleRun {
    std::string schedule;  // the schedule's tag as the JSON records name it (ScheduleTag::Json)
    int planned = 0;       // the games of the whole schedule
    SampleSettings settings;  // all but the path
    std::vector<GameRun> games;  // the games sampled, in the file's order
    std::uintmax_t bytes = 0;    // the sample file's size once the run had written
};

namespace SampleIndex {

// FILE.games for the sample file FILE.
std::string PathOf(const std::string& samples);

// The index line of `run`, with its line end.
std::string Line(const SampleRun& run);

// The runs of the index of the sample file `samples`, in order; none when there is no index.
// Fails with the index's name, line and why when a line is not a run's.
Result<std::vector<SampleRun>> Read(const std::string& samples);

// Why the samples of `run` cannot join those of `earlier` in one file: another schedule or other
// settings ("format=bin, not csv"). Empty when they can.
std::string Mismatch(const SampleRun& earlier, const SampleRun& run);

}  // namespace SampleIndex

}  // namespace quintor::match
