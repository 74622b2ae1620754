#include "match/records/JsonWriter.h"

#include "cmdline/Escape.h"

namespace quintor::match {

namespace {

std::string Moves(const GameRecord& record) {
    std::string out = "[";
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        const game::CellPos& m = record.moves[i];
        out += (i == 0 ? "[" : ",[") + std::to_string(m.x) + "," + std::to_string(m.y) + "]";
    }
    return out + "]";
}

std::string Times(const GameRecord& record) {
    std::string out = "[";
    for (std::size_t i = 0; i < record.moveMs.size(); ++i) {
        out += (i == 0 ? "" : ",") + std::to_string(record.moveMs[i]);
    }
    return out + "]";
}

std::string Warnings(const GameRecord& record) {
    std::string out = "[";
    for (std::size_t i = 0; i < record.warnings.size(); ++i) {
        const EngineWarning& w = record.warnings[i];
        out += (i == 0 ? "{\"side\":\"" : ",{\"side\":\"") + std::string(w.side == 0 ? "x" : "o") +
               "\",\"move\":" + std::to_string(w.move) +
               ",\"text\":" + cmdline::Escape::JsonString(w.text) + "}";
    }
    return out + "]";
}

}  // namespace

namespace JsonWriter {

std::string Format(const GameRecord& record, const std::string& schedule) {
    std::string out = "{\"game\":" + std::to_string(record.game);
    out += ",\"x\":" + cmdline::Escape::JsonString(record.xName);
    out += ",\"o\":" + cmdline::Escape::JsonString(record.oName);
    out += ",\"first\":\"x\"";
    out += std::string(",\"result\":\"") + ResultText(record.result) + "\"";
    out += std::string(",\"end\":\"") + EndName(record.end) + "\"";
    if (!record.cause.empty()) {
        out += ",\"cause\":" + cmdline::Escape::JsonString(record.cause);
    }
    out += ",\"message\":" + (record.message != 0 ? std::to_string(record.message) : "null");
    if (IsFailure(record.end)) {
        out += ",\"reason\":" + cmdline::Escape::JsonString(record.reason);
    }
    out += ",\"opening\":" + (record.opening != 0 ? std::to_string(record.opening) : "null");
    out += ",\"opening_moves\":" + std::to_string(record.openingMoves);
    out += ",\"moves\":" + Moves(record);
    out += ",\"move_ms\":" + Times(record);
    if (!record.rules.IsDefault()) {
        // Absent on the default game, freestyle on 20 x 20, as in records made before rules.
        out += std::string(",\"rule\":\"") + RuleName(record.rules.rule) + "\"";
        out += ",\"board_size\":" + std::to_string(record.rules.size);
    }
    if (!record.warnings.empty()) {
        out += ",\"warnings\":" + Warnings(record);
    }
    if (!schedule.empty()) {
        out += ",\"schedule\":" + schedule;
    }
    out += "}\n";
    return out;
}

}  // namespace JsonWriter

}  // namespace quintor::match
