#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "match/records/GameRecord.h"
#include "match/schedule/ScheduleTag.h"

namespace quintor::match {

// Reads back the JSON records that JsonWriter writes, for --resume, merge and reports. ForEach
// reads a file one line at a time, so its memory does not grow with the file.
namespace RecordReader {

// One record read back with the schedule it names.
struct Entry {
    GameRecord record;  // xEngine and oEngine are not in the record: left 0 and 1
    ScheduleTag tag;
    int line = 0;  // 1-based line number in its file
};

// What reading a file found besides its records.
struct FileEnd {
    bool cutShort = false;         // the last line has no line end: a write cut short
    std::uintmax_t wholeSize = 0;  // bytes up to and including the last line end
    int lines = 0;                 // complete lines read
    int badLines = 0;              // lines that were not records (given to the bad-line callback)
};

// A whole record file.
struct File {
    std::vector<Entry> entries;
    bool cutShort = false;         // the last line has no line end: a write cut short
    std::uintmax_t wholeSize = 0;  // bytes up to and including the last line end
};

// Parses one line (without its line end); fails when it is not a record of this program.
Result<Entry> ParseLine(const std::string& line);

// Takes each record read; a failure stops the reading and is what ForEach returns.
using EntrySink = std::function<Result<void>(Entry& entry)>;
// Takes the error of a line that is not a record ("FILE:LINE: reason"); a failure stops the
// reading and is what ForEach returns.
using BadLineSink = std::function<Result<void>(const Error& error)>;

// Reads the complete lines of `path` in file order, one at a time, and hands each record to
// `onEntry`. A last line without a line end is not read (FileEnd::cutShort says it was there).
// A line that is not a record goes to `onBadLine`, and the reading goes on after it; without
// `onBadLine` the first bad line ends the reading and ForEach fails with "FILE:LINE: reason".
// A missing file reads as empty when `missingIsEmpty`; a file that cannot be read fails with why.
Result<FileEnd> ForEach(const std::string& path, bool missingIsEmpty, const EntrySink& onEntry,
                        const BadLineSink& onBadLine = nullptr);

// Reads every complete line of `path` into memory (small files: tests, tools). A missing file
// reads as empty when `missingIsEmpty`. Fails with "FILE:LINE: reason" for the first bad line, or
// with why the file cannot be read.
Result<File> ReadFile(const std::string& path, bool missingIsEmpty);

}  // namespace RecordReader

}  // namespace quintor::match
