#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "base/Result.h"
#include "match/records/GameRecord.h"
#include "match/samples/Lz4Frame.h"
#include "match/samples/Sampler.h"

namespace quintor::match {

// Where the kept moves of a match go: the file of --sample, appended to, through a buffer of
// bounded size (and an LZ4 frame with lz4), so memory stays flat however many games are played.
// Add is called for one game at a time.
class SampleFile {
  public:
    SampleFile();
    ~SampleFile();
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;

    // Opens the file for appending (creating it) and, with lz4, begins its frame.
    Result<void> Open(const SampleSettings& settings);

    bool IsOpen() const { return m_file != nullptr; }

    // Samples a finished game and writes its kept moves.
    Result<void> Add(const GameRecord& record);

    // Writes what is buffered, ends the LZ4 frame and closes the file.
    Result<void> Close();

  private:
    Result<void> Write(const std::string& bytes);
    Result<void> Flush();

    SampleSettings m_settings;
    std::FILE* m_file = nullptr;
    std::string m_buffer;
    std::unique_ptr<Lz4Frame> m_lz4;
};

}  // namespace quintor::match
