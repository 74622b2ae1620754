#include "engine/ExchangeFormat.h"

#include "engine/SignedNumber.h"

namespace quintor::engine {

namespace {

constexpr const char* kLineEnd = "\r\n";

// The C locale's white space, as "%d" skips it.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads an optionally signed decimal integer at `pos` after optional white space, like "%d".
// Advances `pos` past it and notes the blanks and a plus sign; false when no digit follows.
bool ReadInt(std::string_view s, size_t& pos, int& value, AnswerLeniency& leniency) {
    while (pos < s.size() && IsSpace(s[pos])) {
        leniency.blanks = true;
        ++pos;
    }
    leniency.plusSign = leniency.plusSign || (pos < s.size() && s[pos] == '+');
    std::string_view rest = s.substr(pos);
    const bool read = TakeSignedNumber(rest, value);
    pos = s.size() - rest.size();
    return read;
}

// The liberties that lie beyond the part read: `end` is where the second number stopped in the
// part read. `content`'s first line is looked at whole, its line end (LF, CR LF, a final CR) left
// out.
void NoteBeyond(std::string_view content, size_t end, AnswerLeniency& leniency) {
    const size_t lineFeed = content.find('\n');
    std::string_view line = content.substr(0, lineFeed);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    leniency.cut = line.size() > static_cast<size_t>(kAnswerLineMax);
    leniency.moreLines = lineFeed != std::string_view::npos && lineFeed + 1 < content.size();
    // A number the cut went through ends where its digits end, not at the cut.
    while (end < line.size() && IsDigit(line[end])) {
        ++end;
    }
    leniency.trailingText = end < line.size();
}

}  // namespace

std::string FormatBoard(const game::Board& board) {
    std::string text;
    text.reserve(game::BOARD_SIZE * (game::BOARD_SIZE + 2));
    for (int y = 0; y < game::BOARD_SIZE; ++y) {
        for (int x = 0; x < game::BOARD_SIZE; ++x) {
            text += game::SYMBOLS[board.Cell(x, y)];
        }
        text += kLineEnd;
    }
    return text;
}

std::string FormatMark(int stone) {
    return std::string(1, game::SYMBOLS[stone]);
}

AnswerResult ParseAnswer(std::string_view content, int& x, int& y) {
    AnswerLeniency ignored;
    return ParseAnswer(content, x, y, ignored);
}

AnswerResult ParseAnswer(std::string_view content, int& x, int& y, AnswerLeniency& leniency) {
    leniency = {};
    std::string_view line = content.substr(0, kAnswerLineMax);
    if (line.empty()) {
        return AnswerResult::NoLine;
    }
    if (const size_t end = line.find_first_of(std::string_view("\n\0", 2));
        end != std::string_view::npos) {
        line = line.substr(0, end);
    }
    size_t pos = 0;
    int first = 0, second = 0;
    if (!ReadInt(line, pos, first, leniency) || pos >= line.size() || line[pos] != ',' ||
        !ReadInt(line, ++pos, second, leniency)) {
        leniency = {};
        return AnswerResult::WrongFormat;
    }
    NoteBeyond(content, pos, leniency);
    x = first;
    y = second;
    return AnswerResult::Read;
}

}  // namespace quintor::engine
