/*
 * Puts braces around the record's members and adds the schedule unescaped, so it must already be
 * valid JSON text.
 */
#include "match/records/JsonWriter.h"

#include "match/records/RecordFields.h"

namespace quintor::match::JsonWriter {

std::string Format(const GameRecord& record, const std::string& schedule) {
    std::string out = "{" + RecordFields::Write(record);
    if (!schedule.empty()) {
        out += ",\"schedule\":" + schedule;
    }
    out += "}\n";
    return out;
}

}  // namespace quintor::match::JsonWriter
