// Fuzz target for the record files that --resume, merge and report read back: any bytes as the
// content of a file. Every record read goes on to a record set (the checks against the schedule)
// and, when taken, to the HTML report and the summary, as in report and merge. Beyond the
// sanitizers' checks: the reader accounts for every byte (each complete line is a record or a
// bad line, a last line without a line end is only noted, the size read whole ends at the last
// line end), and a record written again reads back as the same record of the same schedule.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "match/records/JsonWriter.h"
#include "match/records/RecordReader.h"
#include "match/records/RecordSet.h"
#include "match/report/HtmlReport.h"
#include "match/report/RunSummary.h"

using namespace quintor;
using namespace quintor::match;

namespace {

// No such file: a game there twice is looked for in it in vain, and said to be "an earlier
// record".
constexpr const char* kName = "/nonexistent/fuzzed.jsonl";

// The record written again and read back is the same: the same line once more, the same schedule.
void CheckRoundTrip(const RecordReader::Entry& entry) {
    const std::string line = JsonWriter::Format(entry.record, entry.tag.Json());
    if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) {
        std::abort();
    }
    const Result<RecordReader::Entry> again =
        RecordReader::ParseLine(line.substr(0, line.size() - 1));
    if (!again || !(again->tag == entry.tag) ||
        JsonWriter::Format(again->record, again->tag.Json()) != line) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    RecordReader::Reader reader = RecordReader::Reader::OfText(kName, content);
    std::optional<RecordSet> games;
    std::optional<HtmlReport> report;
    int records = 0, bad = 0;
    RecordReader::Entry entry;
    Error error;
    for (;;) {
        const Result<RecordReader::Reader::Line> line = reader.Next(entry, error);
        if (!line) {
            std::abort();  // text in memory can always be read
        }
        if (*line == RecordReader::Reader::Line::End) {
            break;
        }
        if (*line == RecordReader::Reader::Line::Bad) {
            ++bad;
            if (error.message.rfind(std::string(kName) + ":", 0) != 0) {
                std::abort();
            }
            continue;
        }
        ++records;
        CheckRoundTrip(entry);
        if (!games) {
            games.emplace(entry.tag, SprtParams{0, 10, 0.05, 0.05});
            report.emplace(games->Tag(), games->Planned(), games->GetTally(),
                           HtmlReport::Settings{3, 20});
        }
        if (games->Add(kName, entry)) {
            report->Add(entry.record);
        }
    }
    const RecordReader::FileEnd& end = reader.Done();
    const std::size_t lastEnd = content.rfind('\n');
    const auto lines = static_cast<int>(std::count(content.begin(), content.end(), '\n'));
    if (end.lines != lines || end.badLines != bad || records + bad != lines ||
        end.cutShort != (!content.empty() && content.back() != '\n') ||
        end.wholeSize != (lastEnd == std::string::npos ? 0 : lastEnd + 1)) {
        std::abort();
    }
    if (games) {
        games->SettleSprt();
        if (report->Html().empty() || RunSummary::Text(*games, false).empty()) {
            std::abort();
        }
    }
    return 0;
}
