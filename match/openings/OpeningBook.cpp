/*
 * Turns the text of an opening file into lists of board cells, and refuses the whole text at the
 * first line that is malformed or cannot be played. The text is cut into numbered lines, the
 * format is detected unless the caller names one, and each line is parsed into moves that are then
 * placed on a fresh board. Parsers check only the notation; whether a cell exists, is free and is
 * allowed is settled in one place by the placing step. Detection and the symmetry check reuse that
 * step, so all three judge an opening alike.
 */
#include "match/openings/OpeningBook.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cmdline/Escape.h"
#include "game/Forbidden.h"
#include "match/openings/DefaultOpenings.h"
#include "platform/FileSystem.h"

namespace quintor::match {

namespace {

// '\r' counts as a blank so that files with CRLF line ends read the same as those with LF: the
// line is cut at '\n' and the '\r' left over is trimmed.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The first position from `i` on that is not a blank.
std::size_t SkipBlanks(std::string_view line, std::size_t i) {
    while (i < line.size() && IsBlank(line[i])) {
        ++i;
    }
    return i;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A whole number, optionally signed with '-' when `signedAllowed`, nothing else.
std::optional<int> WholeNumber(std::string_view text, bool signedAllowed) {
    // std::from_chars takes a '-' by itself, so this test is what keeps signs out of pos and xy
    // numbers. A lone "-" gets past it when signs are allowed, but then fails in the conversion,
    // as does a number too large for int.
    if (text.empty() || (!IsDigit(text.front()) && !(signedAllowed && text.front() == '-'))) {
        return std::nullopt;
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A move as read, with its text for messages.
struct ReadMove {
    // Absolute and counted from 0, whatever the notation; it may lie off the board until Place has
    // checked it.
    game::CellPos cell;
    std::string text;
};

// The moves of one line, or the reason it is not a line of that format.
using LineMoves = Result<std::vector<ReadMove>>;

// The text comes from the file byte by byte and may be cut inside a UTF-8 character, as when
// ParsePos quotes one unexpected byte, so it is passed through ValidUtf8 before it enters a
// message.
std::string Quoted(std::string_view text) {
    return "'" + cmdline::Escape::Printable(cmdline::Escape::ValidUtf8(text)) + "'";
}

// "8,-3, 6,-4" or "8,-3 6,-4": numbers separated by commas or blanks, taken in pairs, as
// c-gomoku-cli reads them.
LineMoves ParseOffset(std::string_view line, game::CellPos centre) {
    // Commas and blanks separate numbers equally, so the numbers are first collected flat and
    // paired afterwards: "8,-3 6,-4" gives four texts, then two moves.
    std::vector<std::string_view> texts;
    for (std::size_t i = SkipBlanks(line, 0); i < line.size();) {
        std::size_t end = i;
        while (end < line.size() && line[end] != ',' && !IsBlank(line[end])) {
            ++end;
        }
        const std::string_view item = line.substr(i, end - i);
        // `i` is never on a blank here, so an empty item means a comma where a number should
        // start, as in ",3" or "8,,3".
        if (item.empty()) {
            return Fail("a number is missing (offset format: dx,dy pairs separated by commas)");
        }
        if (!WholeNumber(item, true)) {
            return Fail(Quoted(item) +
                        " is not a whole number (offset format: dx,dy pairs separated by commas)");
        }
        texts.push_back(item);
        i = SkipBlanks(line, end);
        // Takes at most one comma per number, which leaves a second one to be caught as an empty
        // item. A comma at the end of the line has to be refused here, since the loop would
        // otherwise just stop and accept it.
        if (i < line.size() && line[i] == ',') {
            i = SkipBlanks(line, i + 1);
            if (i == line.size()) {
                return Fail("a number is missing (offset format: dx,dy pairs separated by commas)");
            }
        }
    }
    if (texts.size() % 2 != 0) {
        return Fail("the last move has no dy (offset format: dx,dy pairs separated by commas)");
    }
    std::vector<ReadMove> moves;
    for (std::size_t i = 0; i < texts.size(); i += 2) {
        // Both numbers were checked when collected, so the optionals hold values. With the centre
        // at (10, 10), "8,-3" becomes the cell (18, 7).
        moves.push_back(
            {{*WholeNumber(texts[i], true) + centre.x, *WholeNumber(texts[i + 1], true) + centre.y},
             std::string(texts[i]) + "," + std::string(texts[i + 1])});
    }
    return moves;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "d3e5" or "D3E5": a column letter a..t (either case) and a row number 1..20 per move, blanks
// allowed between moves.
LineMoves ParsePos(std::string_view line) {
    std::vector<ReadMove> moves;
    for (std::size_t i = SkipBlanks(line, 0); i < line.size(); i = SkipBlanks(line, i)) {
        const std::size_t start = i;
        // Tests for a letter of the whole alphabet, not only a to t: a column past the edge is
        // left to Place, which reports it as outside the board.
        if (!IsLetter(line[i])) {
            return Fail("unexpected " + Quoted(line.substr(i, 1)) +
                        " (pos format: a column letter a to t and a row number 1 to 20 per move)");
        }
        ++i;
        while (i < line.size() && IsDigit(line[i])) {
            ++i;
        }
        const std::string_view text = line.substr(start, i - start);
        // Only the run of digits after the letter belongs to the move, so "d3e5" splits without a
        // blank. A letter alone leaves an empty text, which is no number.
        const std::optional<int> row = WholeNumber(text.substr(1), false);
        if (!row) {
            return Fail("move " + Quoted(text) + " has no row number");
        }
        // "d3" becomes (3, 2), as rows are written from 1 and cells count from 0. Row 0 gives y =
        // -1, which Place refuses.
        const int column = text[0] >= 'a' ? text[0] - 'a' : text[0] - 'A';
        moves.push_back({{column, *row - 1}, std::string(text)});
    }
    return moves;
}

// "10,10 11,11": absolute x,y pairs separated by blanks.
LineMoves ParseXy(std::string_view line) {
    std::vector<ReadMove> moves;
    for (std::size_t i = SkipBlanks(line, 0); i < line.size(); i = SkipBlanks(line, i)) {
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        const std::string_view text = line.substr(start, i - start);
        const std::size_t comma = text.find(',');
        // Without a comma this takes the whole text, and `y` stays empty so the move is refused.
        // With two commas, as in "1,2,3", the second part "2,3" is no whole number and fails too.
        const std::optional<int> x = WholeNumber(text.substr(0, comma), false);
        const std::optional<int> y = comma == std::string_view::npos
                                         ? std::nullopt
                                         : WholeNumber(text.substr(comma + 1), false);
        if (!x || !y) {
            return Fail(Quoted(text) +
                        " is not a move (xy format: x,y pairs from 0 separated by blanks)");
        }
        moves.push_back({{*x, *y}, std::string(text)});
    }
    return moves;
}

LineMoves ParseLine(std::string_view line, OpeningFormat format, int size) {
    switch (format) {
        case OpeningFormat::Pos:
            return ParsePos(line);
        case OpeningFormat::Xy:
            return ParseXy(line);
        default:
            // Also where Detect would land, but Parse replaces it with a real format before any
            // line is read.
            return ParseOffset(line, game::CentreOf(size));
    }
}

Error HoldsFive(int stone) {
    return Fail(std::string("the opening already holds five in a row of ") +
                (stone == game::CELL_X ? "x" : "o"));
}

// Places the moves on an empty board under `rules`, X first; fails when one cannot be placed, is
// forbidden, or the position holds five.
Result<void> Place(const std::vector<ReadMove>& moves, const game::Rules& rules) {
    // Each call starts from its own empty board, so openings cannot affect one another.
    game::Board board(rules.size);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const ReadMove& m = moves[i];
        const std::string which = "move " + std::to_string(i + 1) + " (" + m.text + ")";
        if (!board.Inside(m.cell.x, m.cell.y)) {
            return Fail(which + " is outside the board");
        }
        if (board.Cell(m.cell.x, m.cell.y) != game::CELL_EMPTY) {
            return Fail(which + " is on an occupied cell");
        }
        const int stone = i % 2 == 0 ? game::CELL_X : game::CELL_O;
        // Asked while the cell is still empty, before the stone is set below; the answer is kept
        // and reported only after the test for five.
        const game::Forbidden forbidden = rules.rule == game::Rule::Renju && stone == game::CELL_X
                                              ? game::FindForbidden(board, m.cell)
                                              : game::Forbidden::None;
        board.SetCell(m.cell.x, m.cell.y, stone);
        // Tested after every stone, and ahead of the forbidden move, so a stone that both makes
        // five and is forbidden is reported as a five.
        if (rules.rule != game::Rule::Freestyle &&
            game::MakesFive(board, m.cell, stone, rules.rule)) {
            return HoldsFive(stone);
        }
        if (forbidden != game::Forbidden::None) {
            return Fail(which + " is forbidden to x under renju (" +
                        game::ForbiddenCause(forbidden) + ")");
        }
    }
    // Freestyle looks for a five once, on the finished position. Stones are never removed, so one
    // made midway is still there at the end.
    if (const int winner = rules.rule == game::Rule::Freestyle ? board.FindWinner() : 0;
        winner != 0) {
        return HoldsFive(winner);
    }
    return Success();
}

// The lines that hold openings: not blank, not a comment. Each with its 1-based number.
std::vector<std::pair<int, std::string_view>> OpeningLines(std::string_view text) {
    // The views point into `text`, which must outlive the result.
    std::vector<std::pair<int, std::string_view>> lines;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Counted before blank lines and comments are dropped, so that messages give the line
        // number an editor shows.
        ++number;
        const std::string_view line = Trim(text.substr(start, end - start));
        if (!line.empty() && line.front() != '#') {
            lines.emplace_back(number, line);
        }
        // Steps over the '\n'. For a last line without one this lands past the end and stops the
        // loop.
        start = end + 1;
    }
    return lines;
}

// Two or more x,y moves separated only by blanks, digits and commas only.
bool LooksLikeXy(std::string_view line) {
    // A sign or a comma between pairs makes ParseXy fail, so "8,-3 6,-4" and "8,3, 6,4" do not
    // count. A single pair is no evidence either way, hence the minimum of two.
    const LineMoves moves = ParseXy(line);
    return moves && moves->size() >= 2;
}

using NumberedLines = std::vector<std::pair<int, std::string_view>>;

// True when every line reads as offsets whose stones can be placed under `rules`.
bool ReadsAsOffsets(const NumberedLines& lines, const game::Rules& rules) {
    for (const auto& [number, line] : lines) {
        const LineMoves read = ParseOffset(line, game::CentreOf(rules.size));
        // Parsing alone would settle little, as unsigned pairs are valid offsets too; placing them
        // is what tells the two apart. On a board of 20 centred at (10, 10), "10,10 11,11" would
        // start at (20, 20), off the board, so it cannot be offsets.
        if (!read || !Place(*read, rules)) {
            return false;
        }
    }
    return true;
}

// The format of `lines`. Pairs separated only by blanks read both as xy and as offsets
// ("0,0 1,1"): such a file is xy when it cannot be offsets, and refused with its first such line
// when it can be either, rather than guessed.
Result<OpeningFormat> Detect(const NumberedLines& lines, const std::string& name,
                             const game::Rules& rules) {
    // The lines come trimmed and without empty ones, so front() has a character to read.
    if (!lines.empty() && IsLetter(lines.front().second.front())) {
        return OpeningFormat::Pos;
    }
    for (const auto& [number, line] : lines) {
        if (!LooksLikeXy(line)) {
            continue;
        }
        // Judges the whole file, not this line, so the first line that looks like xy decides and
        // the loop goes no further.
        if (!ReadsAsOffsets(lines, rules)) {
            return OpeningFormat::Xy;
        }
        return Fail(name + ":" + std::to_string(number) + ": " + Quoted(line) +
                    " reads both as x,y pairs and as dx,dy offsets from the centre; "
                    "name the format with --openings-format xy or offset");
    }
    return OpeningFormat::Offset;
}

// std::unique_ptr skips its deleter for a null pointer, so a file that failed to open is not
// passed to fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole file.
Result<std::string> ReadFile(const std::string& path) {
    const std::unique_ptr<std::FILE, FileCloser> file(platform::FileSystem::OpenFile(path, "rb"));
    std::string text;
    if (file) {
        char buffer[65536];
        // A count of 0 means either the end of the file or an error, which ferror tells apart
        // below. An open that failed and a read that failed share the one message at the end.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
            text.append(buffer, n);
        }
        if (!std::ferror(file.get())) {
            return text;
        }
    }
    return Fail("cannot read " + path + ": " + std::strerror(errno));
}

}  // namespace

const char* FormatName(OpeningFormat format) {
    switch (format) {
        case OpeningFormat::Detect:
            return "detect";
        case OpeningFormat::Offset:
            return "offset";
        case OpeningFormat::Pos:
            return "pos";
        case OpeningFormat::Xy:
            return "xy";
    }
    return "unknown";
}

std::optional<OpeningFormat> FormatNamed(std::string_view name) {
    // Detect is left out, so "detect" is not a name this accepts, though FormatName returns it.
    for (const OpeningFormat f : {OpeningFormat::Offset, OpeningFormat::Pos, OpeningFormat::Xy}) {
        if (name == FormatName(f)) {
            return f;
        }
    }
    return std::nullopt;
}

const char* SymmetryName(Symmetry symmetry) {
    switch (symmetry) {
        case Symmetry::Identity:
            return "identity";
        case Symmetry::Rotate90:
            return "rotate90";
        case Symmetry::Rotate180:
            return "rotate180";
        case Symmetry::Rotate270:
            return "rotate270";
        case Symmetry::MirrorX:
            return "mirror_x";
        case Symmetry::MirrorY:
            return "mirror_y";
        case Symmetry::Diagonal:
            return "diagonal";
        case Symmetry::AntiDiagonal:
            return "antidiagonal";
    }
    return "unknown";
}

std::optional<Symmetry> SymmetryNamed(std::string_view name) {
    // Relies on the enumerators running from 0 to kSymmetryCount - 1 without gaps; the schedule
    // casts numbers to Symmetry in the same way.
    for (int i = 0; i < kSymmetryCount; ++i) {
        if (name == SymmetryName(static_cast<Symmetry>(i))) {
            return static_cast<Symmetry>(i);
        }
    }
    return std::nullopt;
}

// Every case maps the board onto itself. With size 15, Rotate90 takes (3, 2) to (12, 3), and
// Rotate270 takes that back to (3, 2).
game::CellPos Transform(game::CellPos cell, Symmetry symmetry, int size) {
    const int last = size - 1;
    const int x = cell.x;
    const int y = cell.y;
    switch (symmetry) {
        case Symmetry::Identity:
            return {x, y};
        case Symmetry::Rotate90:  // y grows downwards: a clockwise quarter takes (x, y) to (-y, x)
            return {last - y, x};
        case Symmetry::Rotate180:
            return {last - x, last - y};
        case Symmetry::Rotate270:
            return {y, last - x};
        case Symmetry::MirrorX:
            return {last - x, y};
        case Symmetry::MirrorY:
            return {x, last - y};
        case Symmetry::Diagonal:
            return {y, x};
        case Symmetry::AntiDiagonal:
            return {last - y, last - x};
    }
    return {x, y};
}

Result<void> OpeningBook::CheckSymmetries(const game::Rules& rules) const {
    for (const Opening& opening : m_openings) {
        for (int i = 0; i < kSymmetryCount; ++i) {
            const Symmetry symmetry = static_cast<Symmetry>(i);
            std::vector<ReadMove> moves;
            for (const game::CellPos& cell : opening.moves) {
                const game::CellPos turned = Transform(cell, symmetry, rules.size);
                // The text is made from the turned cell, so a message shows where the stone landed
                // as x,y from 0, not what the file's line says.
                moves.push_back({turned, std::to_string(turned.x) + "," + std::to_string(turned.y)});
            }
            if (const Result<void> placed = Place(moves, rules); !placed) {
                return Fail(m_name + ":" + std::to_string(opening.line) + ": " +
                            SymmetryName(symmetry) + ": " + placed.Message());
            }
        }
    }
    return Success();
}

Result<OpeningBook> OpeningBook::Load(const std::string& path, OpeningFormat format,
                                      const game::Rules& rules) {
    // Compared before any file is opened, so a file called "default" in the working directory
    // needs another spelling of its path, such as "./default".
    if (path == kDefaultName) {
        return Parse(DefaultOpeningsText(), path, format, rules);
    }
    const Result<std::string> text = ReadFile(path);
    if (!text) {
        return text.Failure();
    }
    return Parse(*text, path, format, rules);
}

Result<OpeningBook> OpeningBook::Parse(std::string_view text, const std::string& name,
                                       OpeningFormat format, const game::Rules& rules) {
    // A byte order mark, as some editors write at the start of a UTF-8 file, is no part of it.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would become the start of the first line and hide a leading '#' or
    // column letter.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const auto lines = OpeningLines(text);
    if (lines.empty()) {
        return Fail(name + ": no opening in the file (" +
                    (text.empty() ? "it is empty" : "only blank lines and comments") + ")");
    }
    // A format the caller names skips detection, so a file that Detect refuses as ambiguous can
    // still be read.
    const Result<OpeningFormat> detected = format == OpeningFormat::Detect
                                               ? Detect(lines, name, rules)
                                               : Result<OpeningFormat>(format);
    if (!detected) {
        return detected.Failure();
    }
    OpeningBook book;
    book.m_name = name;
    book.m_format = *detected;
    for (const auto& [number, line] : lines) {
        const LineMoves read = ParseLine(line, book.m_format, rules.size);
        // A parse failure and a placing failure both end up in `placed`, so they get the same
        // FILE:LINE prefix; past the check below, `read` is known to hold moves.
        const Result<void> placed = read ? Place(*read, rules) : Result<void>(read.Failure());
        if (!placed) {
            return Fail(name + ":" + std::to_string(number) + ": " + placed.Message());
        }
        Opening opening{number, {}, std::nullopt};
        for (const ReadMove& m : *read) {
            opening.moves.push_back(m.cell);
        }
        book.m_openings.push_back(std::move(opening));
    }
    return book;
}

}  // namespace quintor::match
