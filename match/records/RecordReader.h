#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "base/Result.h"
#include "match/records/GameRecord.h"
#include "match/schedule/ScheduleTag.h"

namespace quintor::match {

// Reads back the JSON records that JsonWriter writes, for --resume, merge and report: one reader
// (Reader) takes a file one line at a time, so its memory does not grow with the file, and ForEach
// is built on it.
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
    int badLines = 0;              // lines that were not records
};

// Parses one line (without its line end); fails when it is not a record of this program.
Result<Entry> ParseLine(const std::string& line);

// One record file read a line at a time, each line when asked for. The complete lines are read
// in file order; a CR before a line end is no part of the line; a last line without a line end is
// not read (FileEnd::cutShort says it was there).
class Reader {
  public:
    // What the next line held.
    enum class Line {
        Record,  // a record
        Bad,     // a line that is not a record
        End,     // nothing: the end of the file
    };

    // Opens `path`. A missing file reads as empty when `missingIsEmpty`; fails with why the file
    // cannot be read.
    static Result<Reader> Open(const std::string& path, bool missingIsEmpty);
    // Opens `path` to go on from `from`, the Done() of an earlier reader of the file: its
    // complete lines are skipped, and the counts go on from its. A missing file reads as empty.
    static Result<Reader> OpenAfter(const std::string& path, const FileEnd& from);
    // Reads `text` as the content of a file named `name`.
    static Reader OfText(std::string name, std::string text);

    // Reads the next complete line: a record into `entry`, or the error of a line that is not
    // one ("FILE:LINE: reason") into `bad`. Fails when the file cannot be read.
    Result<Line> Next(Entry& entry, Error& bad);

    const std::string& Path() const { return m_path; }
    // What was read so far; all of the file once Next has said End.
    const FileEnd& Done() const { return m_end; }

  private:
    Reader(std::string path, std::unique_ptr<std::istream> in);

    std::string m_path;
    std::unique_ptr<std::istream> m_in;  // null: a missing file, or one read to its end
    FileEnd m_end;
    std::string m_text;  // the line being read
};

// Takes each record read; a failure stops the reading and is what ForEach returns.
using EntrySink = std::function<Result<void>(Entry& entry)>;
// Takes the error of a line that is not a record ("FILE:LINE: reason"); a failure stops the
// reading and is what ForEach returns.
using BadLineSink = std::function<Result<void>(const Error& error)>;

// Reads the complete lines of `path` through a Reader, and hands each record to `onEntry`.
// A line that is not a record goes to `onBadLine`, and the reading goes on after it; without
// `onBadLine` the first bad line ends the reading and ForEach fails with "FILE:LINE: reason".
// A missing file reads as empty when `missingIsEmpty`; a file that cannot be read fails with why.
Result<FileEnd> ForEach(const std::string& path, bool missingIsEmpty, const EntrySink& onEntry,
                        const BadLineSink& onBadLine = nullptr);

}  // namespace RecordReader

}  // namespace quintor::match
