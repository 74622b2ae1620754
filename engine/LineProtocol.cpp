/*
 * Turns commands into protocol text and engine output back into values. The builders end their
 * lines through Command, so the LF is added in one place. In the other direction raw bytes go into
 * LineSplitter::Feed, and Next hands out lines without their ends, the form ParseReply expects.
 * Overlong lines are cut in Next, not in Feed, so the buffer stays bounded only if Next is called
 * until it returns false after each Feed.
 */
#include "engine/LineProtocol.h"

#include <cctype>

#include "engine/SignedNumber.h"

namespace quintor::engine {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void SkipBlanks(std::string_view& s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
}

// Succeeds only when the whole line is used up: "7, 8" is a move, "7,8 x" is not. x may be written
// before a failure ("7;8" leaves 7), so the numbers count only when this returns true.
bool ParseMove(std::string_view s, int& x, int& y) {
    SkipBlanks(s);
    if (!TakeSignedNumber(s, x)) {
        return false;
    }
    SkipBlanks(s);
    if (s.empty() || s.front() != ',') {
        return false;
    }
    s.remove_prefix(1);
    SkipBlanks(s);
    if (!TakeSignedNumber(s, y)) {
        return false;
    }
    SkipBlanks(s);
    return s.empty();
}

// True when `line` is `keyword` alone or followed by a blank; `text` gets the rest after it.
bool HasKeyword(std::string_view line, std::string_view keyword, std::string& text) {
    // The byte after the word is checked too, so "ERRORS" is no ERROR. On a mismatch `text` is
    // left alone, which lets ParseReply try one word after another on the same field.
    if (line.substr(0, keyword.size()) != keyword ||
        (line.size() > keyword.size() && !IsBlank(line[keyword.size()]))) {
        return false;
    }
    line.remove_prefix(keyword.size());
    SkipBlanks(line);
    text = std::string(line);
    return true;
}

}  // namespace

namespace LineProtocol {

std::string Command(std::string_view text) {
    return std::string(text) + "\n";
}

std::string Turn(game::CellPos move) {
    return Command(std::string(kTurn) + " " + std::to_string(move.x) + "," +
                   std::to_string(move.y));
}

std::string Board(const std::vector<game::CellPos>& moves, int stone) {
    std::string out = Command(kBoard);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // X holds the even indexes: three moves get the flags 1, 2, 1 when asking for X and 2, 1,
        // 2 when asking for O.
        const int placedBy = i % 2 == 0 ? game::CELL_X : game::CELL_O;
        out += Command(std::to_string(moves[i].x) + "," + std::to_string(moves[i].y) + "," +
                       (placedBy == stone ? "1" : "2"));
    }
    return out + Command(kDone);
}

std::string Position(const game::Board& board, int stone) {
    std::string stones;
    for (int y = 0; y < board.Size(); ++y) {
        for (int x = 0; x < board.Size(); ++x) {
            if (const int cell = board.Cell(x, y); cell != game::CELL_EMPTY) {
                stones += Command(std::to_string(x) + "," + std::to_string(y) + "," +
                                  (cell == stone ? "1" : "2"));
            }
        }
    }
    return stones.empty() ? Command(kBegin) : Command(kBoard) + stones + Command(kDone);
}

std::string Info(std::string_view key, long long value) {
    return Info(key, std::to_string(value));
}

std::string Info(std::string_view key, std::string_view value) {
    return Command(std::string(kInfo) + " " + std::string(key) + " " + std::string(value));
}

std::optional<InfoLine> ParseInfo(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    std::string rest;
    if (!HasKeyword(line, kInfo, rest) || rest.empty()) {
        return std::nullopt;
    }
    // Only the first space splits, so "INFO folder my files" keeps "my files" whole; a key alone
    // gets an empty value.
    const std::size_t blank = rest.find(' ');
    InfoLine info;
    info.key = rest.substr(0, blank);
    if (blank != std::string::npos) {
        info.value = rest.substr(blank + 1);
    }
    return info;
}

Reply ParseReply(std::string_view line) {
    Reply reply;
    static constexpr struct {
        std::string_view keyword;
        ReplyKind kind;
    } kKeywords[] = {{kMessage, ReplyKind::Message},
                     {kDebug, ReplyKind::Debug},
                     {kUnknown, ReplyKind::Unknown},
                     {kError, ReplyKind::Error}};
    // An exact match: "OK ready" falls through the keywords and the move below and stays Other.
    if (line == kOk) {
        reply.kind = ReplyKind::Ok;
        return reply;
    }
    for (const auto& k : kKeywords) {
        if (HasKeyword(line, k.keyword, reply.text)) {
            reply.kind = k.kind;
            return reply;
        }
    }
    if (ParseMove(line, reply.x, reply.y)) {
        reply.kind = ReplyKind::Move;
    }
    return reply;
}

std::optional<std::map<std::string, std::string>> ParseAbout(std::string_view line) {
    std::map<std::string, std::string> pairs;
    SkipBlanks(line);
    while (!line.empty()) {
        std::size_t keyEnd = 0;
        while (keyEnd < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[keyEnd])) || line[keyEnd] == '_')) {
            ++keyEnd;
        }
        if (keyEnd == 0 || line.substr(keyEnd, 2) != "=\"") {
            return std::nullopt;
        }
        const std::size_t valueEnd = line.find('"', keyEnd + 2);
        if (valueEnd == std::string_view::npos) {
            return std::nullopt;
        }
        // For name="Foo" keyEnd is 4, the value starts at 6 and the closing quote is at 9, which
        // gives 9 - 4 - 2 = 3 characters. A key given twice keeps its last value.
        pairs[std::string(line.substr(0, keyEnd))] =
            std::string(line.substr(keyEnd + 2, valueEnd - keyEnd - 2));
        line.remove_prefix(valueEnd + 1);
        SkipBlanks(line);
        if (!line.empty()) {
            if (line.front() != ',') {
                return std::nullopt;
            }
            line.remove_prefix(1);
            SkipBlanks(line);
        }
    }
    // A blank line runs through no pair and is refused rather than passed on as an empty map.
    if (pairs.empty()) {
        return std::nullopt;
    }
    return pairs;
}

void LineSplitter::Feed(std::string_view bytes) {
    if (m_dropping) {
        const std::size_t end = bytes.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            return;
        }
        // The line end stays: it ends an empty line, which readers skip.
        bytes.remove_prefix(end);
        m_dropping = false;
    }
    if (m_start > 0 && m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    m_buffer.append(bytes);
}

bool LineSplitter::Next(std::string& line) {
    // The last CR was the end of the buffer, so whether a LF belongs to it is known only with the
    // next byte. Until one comes the flag stays; otherwise "OK\r" and then "\n" would give an
    // extra empty line.
    if (m_skipLf && m_start < m_buffer.size()) {
        m_skipLf = false;
        if (m_buffer[m_start] == '\n') {
            ++m_start;
        }
    }
    m_lastCut = false;
    const std::size_t end = m_buffer.find_first_of("\r\n", m_start);
    const std::size_t length = (end == std::string::npos ? m_buffer.size() : end) - m_start;
    // Unfinished lines count too. With a limit of 4, "abcd" passes whole and "abcdef" gives "abcd"
    // either way: if its end is in the buffer m_start moves there, if not the buffer is emptied
    // and Feed drops bytes up to the end.
    if (length > m_maxLine) {
        line.assign(m_buffer, m_start, m_maxLine);
        m_lastCut = true;
        if (end == std::string::npos) {
            m_buffer.clear();
            m_start = 0;
            m_dropping = true;
        } else {
            m_start = end;  // its end makes an empty line, which readers skip
        }
        return true;
    }
    if (end == std::string::npos) {
        // Removes the lines already read, so that they do not pile up in front of an unfinished
        // one.
        if (m_start > 0) {
            m_buffer.erase(0, m_start);
            m_start = 0;
        }
        return false;
    }
    line.assign(m_buffer, m_start, end - m_start);
    m_start = end + 1;
    if (m_buffer[end] == '\r') {
        m_skipLf = true;
        if (m_start < m_buffer.size()) {
            // The byte after the CR is already here, so the LF is settled at once and not left to
            // the next call.
            m_skipLf = false;
            if (m_buffer[m_start] == '\n') {
                ++m_start;
            }
        }
    }
    return true;
}

}  // namespace LineProtocol

}  // namespace quintor::engine
