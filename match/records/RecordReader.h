#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "match/records/GameRecord.h"
#include "match/schedule/ScheduleTag.h"

namespace quintor::match {

// Reads back the JSON records that JsonWriter writes, for --resume and merge.
namespace RecordReader {

// One record read back with the schedule it names.
struct Entry {
    GameRecord record;  // xEngine and oEngine are not in the record: left 0 and 1
    ScheduleTag tag;
    int line = 0;  // 1-based line number in its file
};

// A whole record file.
struct File {
    std::vector<Entry> entries;
    bool cutShort = false;         // the last line has no line end: a write cut short
    std::uintmax_t wholeSize = 0;  // bytes up to and including the last line end
};

// Parses one line (without its line end); fails when it is not a record of this program.
Result<Entry> ParseLine(const std::string& line);

// Reads every complete line of `path`. A missing file reads as empty when `missingIsEmpty`.
// Fails with "FILE:LINE: reason" for the first bad line, or with why the file cannot be read.
Result<File> ReadFile(const std::string& path, bool missingIsEmpty);

}  // namespace RecordReader

}  // namespace quintor::match
