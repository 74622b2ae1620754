/*
 * Turns a finished game into PGN text: a block of tags, then a brace comment and the result.
 * Format passes each tag value through Tag for escaping and takes the comment's words from
 * CommentText, which has already blanked braces and control characters. Format then only splits
 * that text at blanks and refills it into short lines.
 */
#include "match/records/PgnWriter.h"

#include <chrono>
#include <cstdio>
#include <string_view>

namespace quintor::match {

namespace {

// A tag's value between quotes: backslash and quote escaped with a backslash, control characters
// (which no tag may hold) as blanks.
std::string Tag(const char* name, const std::string& value) {
    std::string out = std::string("[") + name + " \"";
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        // Without the cast, a platform with signed char would see the bytes of non-ASCII UTF-8
        // letters as negative, so below 0x20, and blank them.
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    return out + "\"]\n";
}

// What the comment says; a comment ends at the first '}', so none may be inside.
std::string CommentText(const GameRecord& record) {
    std::string text = EndName(record.outcome.end);
    if (!record.outcome.cause.empty()) {
        text += ": " + record.outcome.cause;
    }
    if (record.opening != 0) {
        text += "; opening from line " + std::to_string(record.opening) +
                (record.symmetry.empty() ? std::string() : " (" + record.symmetry + ")") + ", " +
                std::to_string(record.openingMoves) + " moves";
    }
    text += "; moves:";
    for (const game::CellPos& m : record.moves) {
        text += ' ';
        // Both coordinates count from 0: x 7 and y 7 become "h8".
        text += static_cast<char>('a' + m.x);
        text += std::to_string(m.y + 1);
    }
    // Runs last, so that a brace in the cause or the symmetry is caught too; the comment's own
    // braces are added later by Format.
    for (char& c : text) {
        if (c == '}' || c == '{' || static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

namespace PgnWriter {

std::string Format(const GameRecord& record, const std::string& date) {
    const char* result = ResultText(record.Result());
    std::string out = Tag("Event", "quintor-match");
    out += Tag("Site", "?");
    out += Tag("Date", date);
    out += Tag("Round", std::to_string(record.game));
    out += Tag("White", record.xName);
    out += Tag("Black", record.oName);
    out += Tag("Result", result);
    out += Tag("Board", std::to_string(record.rules.size) + "x" + std::to_string(record.rules.size));
    out += Tag("Rule", RuleName(record.rules.rule));
    // Lines of the movetext stay well under the 255 characters a PGN line may have.
    out += "\n{";
    std::size_t column = 1;
    bool lineStart = true;
    const std::string text = CommentText(record);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view word = std::string_view(text).substr(start, end - start);
        // After the last word this lies past text.size() and ends the loop. Two blanks in a row
        // give an empty word, which is dropped.
        start = end + 1;
        if (word.empty()) {
            continue;
        }
        // The 1 is the blank before the word: after 75 columns a word of three characters still
        // fits, one of four starts a new line. A word longer than a line stays unbroken.
        if (!lineStart && column + 1 + word.size() > 79) {
            out += '\n';
            column = 0;
        } else if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStart = false;
    }
    out += "} ";
    out += result;
    out += "\n\n";
    return out;
}

std::string Today() {
    const std::chrono::year_month_day day(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    char text[16];
    std::snprintf(text, sizeof text, "%04d.%02u.%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace PgnWriter

}  // namespace quintor::match
