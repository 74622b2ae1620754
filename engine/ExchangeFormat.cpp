#include "engine/ExchangeFormat.h"

#include <climits>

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
// Advances `pos` past it; false when no digit follows.
bool ReadInt(std::string_view s, size_t& pos, int& value) {
    while (pos < s.size() && IsSpace(s[pos])) {
        ++pos;
    }
    const bool negative = pos < s.size() && s[pos] == '-';
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) {
        ++pos;
    }
    if (pos >= s.size() || !IsDigit(s[pos])) {
        return false;
    }
    long long magnitude = 0;
    for (; pos < s.size() && IsDigit(s[pos]); ++pos) {
        if (magnitude <= static_cast<long long>(INT_MAX) + 1) {
            magnitude = magnitude * 10 + (s[pos] - '0');
        }
    }
    const long long v = negative ? -magnitude : magnitude;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return true;
}

}  // namespace

std::string FormatBoard(const Board& board) {
    std::string text;
    text.reserve(BOARD_SIZE * (BOARD_SIZE + 2));
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            text += SYMBOLS[board.Cell(x, y)];
        }
        text += kLineEnd;
    }
    return text;
}

std::string FormatMark(int stone) {
    return std::string(1, SYMBOLS[stone]);
}

AnswerResult ParseAnswer(std::string_view content, int& x, int& y) {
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
    if (!ReadInt(line, pos, first) || pos >= line.size() || line[pos] != ',' ||
        !ReadInt(line, ++pos, second)) {
        return AnswerResult::WrongFormat;
    }
    x = first;
    y = second;
    return AnswerResult::Read;
}
