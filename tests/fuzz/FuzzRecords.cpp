// Fuzz target for the match records: engine names are whatever the user typed or a file was
// called. Every JSON and SGF record written with such names must parse back, with the names
// intact up to the replacement of bytes that are not UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cmdline/Escape.h"
#include "match/records/JsonWriter.h"
#include "match/records/SgfWriter.h"
#include "tests/support/RecordParsers.h"


using namespace quintor::match;
using namespace quintor::game;
using namespace quintor::cmdline;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    GameRecord record;
    record.game = 1;
    record.xName = std::string(input.substr(0, cut));
    record.oName = cut == std::string_view::npos ? "" : std::string(input.substr(cut + 1));
    record.outcome = {GameEnd::Five, quintor::game::CELL_X, {}};
    for (int i = 0; i < 5; ++i) {
        record.moves.push_back({i, 0});
        record.moveMs.push_back(i);
    }

    const std::string json = JsonWriter::Format(record);
    const auto value = ParseJson(json);
    if (!value || json.find('\n') != json.size() - 1 ||
        (*value).at("x").get<std::string>() != Escape::ValidUtf8(record.xName) ||
        (*value).at("o").get<std::string>() != Escape::ValidUtf8(record.oName)) {
        std::abort();
    }
    const auto nodes = SgfReader::Parse(SgfWriter::Format(record));
    if (!nodes || nodes->size() != 1 + record.moves.size() ||
        nodes->front().find("PB")->second != Escape::ValidUtf8(record.xName) ||
        nodes->front().find("PW")->second != Escape::ValidUtf8(record.oName)) {
        std::abort();
    }
    return 0;
}
