#pragma once

#include <string>
#include <string_view>

#include "game/Board.h"

namespace quintor::engine {

// The byte formats of the two exchange files, apart from any file. Engines rely on them exactly.

inline constexpr const char* kBoardFileName = "plocha.dat";
inline constexpr const char* kMoveFileName = "tah.dat";

// The board file: 20 lines, row y = 0 first, each the 20 characters SYMBOLS[cell] of its row,
// x = 0 first, followed by CR LF (440 bytes, the same on every platform).
std::string FormatBoard(const game::Board& board);

// The move file before the launch: the mover's mark alone, 'x' or 'o', no line end.
// @pre stone is CELL_X or CELL_O
std::string FormatMark(int stone);

// How reading the answer ended.
enum class AnswerResult {
    Read,         // two numbers were read
    NotOpened,    // the move file could not be opened or read (message 106)
    NoLine,       // the move file is empty (message 107)
    WrongFormat,  // its first line is not "x,y" (message 107)
};

// The longest first line taken from the move file; the rest of a longer line is cut off.
inline constexpr int kAnswerLineMax = 9;

// The liberties the parser takes with an answer it reads: each is a departure from a plain line,
// "x,y" with each number an optional '-' and digits, of at most kAnswerLineMax bytes, ended by LF,
// CR LF, a lone CR or the end of the file, and nothing after it.
struct AnswerLeniency {
    bool blanks = false;        // white space before a number (any of the C locale's six)
    bool plusSign = false;      // a '+' before a number
    bool trailingText = false;  // bytes after the second number on the first line (a NUL too)
    bool cut = false;           // the first line is longer than kAnswerLineMax bytes
    bool moreLines = false;     // bytes after the first line feed

    bool Any() const { return blanks || plusSign || trailingText || cut || moreLines; }
};

// Reads the answer from the start of the move file's content: takes the first line (at most
// kAnswerLineMax bytes, through the first line feed; a NUL byte ends it as well) and parses it as
// "%d,%d": white space may come before each number, each is an optionally signed decimal
// integer, the comma follows the first number directly, anything after the second number is
// ignored. Sets x and y only for Read. Numbers beyond the range of int are clamped to it.
AnswerResult ParseAnswer(std::string_view content, int& x, int& y);

// The same, and for Read also which liberties it took, judged on all of `content`: the cut and
// further lines show only when `content` holds more than kAnswerLineMax bytes of the file.
AnswerResult ParseAnswer(std::string_view content, int& x, int& y, AnswerLeniency& leniency);

}  // namespace quintor::engine
