/*
 * Turns one finished game into a single line of SGF text: root properties first, then the moves.
 * Free text goes through Property, which escapes it; the move nodes are built from cell numbers
 * and need no escaping.
 */
#include "match/records/SgfWriter.h"

#include "cmdline/Escape.h"
#include "game/Board.h"
#include "game/Version.h"

namespace quintor::match {

namespace {

std::string Property(const char* id, std::string_view value) {
    return std::string(id) + "[" + cmdline::Escape::SgfValue(value) + "]";
}

std::string ResultValue(const GameRecord& record) {
    // An F after the plus marks a win by the other engine's failure; a draw gives 0 whatever the
    // ending.
    const char* failure = IsFailure(record.outcome.end) ? "F" : "";
    switch (record.Result()) {
        case game::GameResult::XWins:
            return std::string("B+") + failure;
        case game::GameResult::OWins:
            return std::string("W+") + failure;
        case game::GameResult::Draw:
            break;
    }
    return "0";
}

std::string MoveNodes(const GameRecord& record) {
    std::string out;
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        const game::CellPos& m = record.moves[i];
        // Colour follows from the index alone: even moves are B, odd ones W, so the list must
        // start with X's first move. Column 7, row 2 becomes hc.
        out += i % 2 == 0 ? ";B[" : ";W[";
        out += static_cast<char>('a' + m.x);
        out += static_cast<char>('a' + m.y);
        out += ']';
    }
    return out;
}

}  // namespace

namespace SgfWriter {

std::string Format(const GameRecord& record) {
    std::string out = "(;FF[4]GM[4]SZ[" + std::to_string(record.rules.size) + "]CA[UTF-8]";
    // The rule is written only when it is not freestyle, so a record without RU is a freestyle
    // game.
    if (record.rules.rule != game::Rule::Freestyle) {
        out += Property("RU", RuleName(record.rules.rule));
    }
    out += Property("AP", std::string("quintor-match:") + game::kQuintorVersion);
    out += Property("GN", "game " + std::to_string(record.game));
    out += Property("PB", record.xName);
    out += Property("PW", record.oName);
    out += Property("RE", ResultValue(record));
    // The cause of an ending that is no failure (the rule a forbidden move broke); an engine's
    // failure is told by RE alone.
    const std::string end = EndName(record.outcome.end);
    out += Property("GC", IsFailure(record.outcome.end) || record.outcome.cause.empty()
                              ? end
                              : end + ": " + record.outcome.cause);
    if (record.opening != 0) {
        const std::string turned =
            record.symmetry.empty() ? std::string() : " (" + record.symmetry + ")";
        out += Property("C", "Opening from line " + std::to_string(record.opening) + turned +
                                 ": the first " + std::to_string(record.openingMoves) +
                                 " moves were placed before the engines played.");
    }
    out += MoveNodes(record);
    out += ")\n";
    return out;
}

}  // namespace SgfWriter

}  // namespace quintor::match
