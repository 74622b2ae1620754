#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Result.h"
#include "match/records/RecordReader.h"

namespace quintor::match {

// A record file that grows while it is read (the --json file of a run or of a shard still
// playing): each Poll reads, through a RecordReader::Reader, the complete lines added since the
// last one, from where that one stopped; a line still being written (no line end yet) waits for
// the next Poll. A file that does not exist yet reads as empty; one that became shorter (made
// anew) is read again from its start. Only the place reached is kept: memory does not grow with
// the file.
class RecordFollower {
  public:
    explicit RecordFollower(std::string path) : m_path(std::move(path)) {}

    // Reads the lines added, at most `maxLines` of them (the rest at the next Poll): each record
    // to `onEntry`, the error of each line that is not one ("FILE:LINE: reason") to `onBadLine`.
    // Fails when the file cannot be read.
    Result<void> Poll(const std::function<void(RecordReader::Entry& entry)>& onEntry,
                      const std::function<void(const Error& bad)>& onBadLine, int maxLines = 10000);

    const std::string& Path() const { return m_path; }
    // How many times a Poll found the file shorter than what was read before.
    int Restarts() const { return m_restarts; }

  private:
    std::string m_path;
    RecordReader::FileEnd m_read;  // the complete lines read so far
    int m_restarts = 0;
};

}  // namespace quintor::match
