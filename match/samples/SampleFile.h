#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "match/records/GameRecord.h"
#include "match/samples/Lz4Frame.h"
#include "match/samples/SampleIndex.h"
#include "match/samples/Sampler.h"

namespace quintor::match {

// Where the kept moves of a match go: the file of --sample, appended to, through a buffer of
// bounded size (and an LZ4 frame with lz4), so memory stays flat however many games are played;
// and its index beside it (SampleIndex), which Close appends the run's line to.
//
// The entries go out in blocks of 64 KiB, each compressed on its own with lz4, so the file's
// bytes depend on its entries alone, not on how they came in: a merge that writes the entries of
// shards through a SampleFile gives the file one run would have written.
class SampleFile {
  public:
    SampleFile();
    ~SampleFile();
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;

    // Opens the file of `settings` for the samples of the schedule `schedule` (its tag's JSON) of
    // `planned` games. `afresh`: the file and its index are begun anew. Otherwise the run appends
    // to them; the samples already there must be of the same schedule and settings, and what a run
    // that did not finish left after the last whole run is cut off (Note says so). With lz4 the
    // run's frame begins.
    Result<void> Open(const SampleSettings& settings, const std::string& schedule, int planned,
                      bool afresh);

    bool IsOpen() const { return m_file != nullptr; }
    // What Open found worth a warning; empty when nothing.
    const std::string& Note() const { return m_note; }

    // Samples a finished game and writes its kept moves. A game already in the file (a resumed
    // run that plays a game again) is left out.
    Result<void> Add(const GameRecord& record);

    // Writes entries made elsewhere (another sample file's), for the games `games`.
    Result<void> AddEntries(std::string_view bytes);
    void AddGames(const std::vector<GameRun>& games);

    // Writes what is buffered, ends the LZ4 frame, closes the file and appends the run to the
    // index.
    Result<void> Close();

  private:
    Result<void> Write(std::string_view bytes);
    Result<void> Flush();
    Result<void> CheckEarlierRuns();

    SampleSettings m_settings;
    SampleRun m_run;
    std::FILE* m_file = nullptr;
    std::string m_entries;  // the entries not yet sent on: less than a block
    std::string m_buffer;   // the bytes for the file
    std::unique_ptr<Lz4Frame> m_lz4;
    std::vector<bool> m_taken;  // by game number: sampled in an earlier run or this one
    std::string m_note;
};

}  // namespace quintor::match
