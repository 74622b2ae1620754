#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LineProtocolWords.h"
#include "game/Board.h"

namespace quintor::engine {

// The line protocol of long-lived engines, apart from any process: the commands Quintor sends
// and the lines it accepts back. One command per line; our lines end in LF alone (some engines
// take a CR for part of the last word), the engine's may end in LF, CR or CR LF. Coordinates are
// 0-based "x,y" (column, row) as in the move file.
namespace LineProtocol {

// A command line with its LF: "START 20\n" (LineProtocolWords.h has the words).
std::string Command(std::string_view text);
// "TURN x,y\n".
std::string Turn(game::CellPos move);
// "BOARD\n", one "x,y,f\n" per stone of `moves` in order (f = 1 for the stones of the side
// placing `stone`, 2 for the opponent's; X placed the first stone), then "DONE\n".
std::string Board(const std::vector<game::CellPos>& moves, int stone);
// The request for a move of the side placing `stone` on `board` when the order of play is not
// known: "BEGIN\n" on the empty board, else BOARD with the stones in reading order.
std::string Position(const game::Board& board, int stone);
// "INFO key value\n".
std::string Info(std::string_view key, long long value);
std::string Info(std::string_view key, std::string_view value);

// An INFO command taken apart: "INFO key value", the value all that follows the key's blank.
struct InfoLine {
    std::string key;
    std::string value;
};
// The key and value of `line` (without its line end; a CR before it is dropped); nothing when it
// is no INFO command with a key.
std::optional<InfoLine> ParseInfo(std::string_view line);

// What one line from the engine is.
enum class ReplyKind {
    Move,     // "x,y": two decimal integers, optionally signed, blanks allowed around each
    Ok,       // "OK"
    Message,  // "MESSAGE text": for the log only
    Debug,    // "DEBUG text": for the log only
    Unknown,  // "UNKNOWN text": the engine does not know the command
    Error,    // "ERROR text": the engine cannot do it
    Other,    // anything else
};

struct Reply {
    ReplyKind kind = ReplyKind::Other;
    int x = 0;  // Move only; numbers beyond int are clamped
    int y = 0;
    std::string text;  // the text after the keyword (Message, Debug, Unknown, Error)
};

// Classifies one line without its line end. Keywords are upper case and stand alone or are
// followed by a blank; "OK" alone.
Reply ParseReply(std::string_view line);

// The pairs of an ABOUT line, `key="value", key="value", ...`; nothing when the line is not of
// that form (a key is letters, digits and '_'; a value has no '"').
std::optional<std::map<std::string, std::string>> ParseAbout(std::string_view line);

// Splits the engine's output into lines: LF, CR and CR LF each end one line, also when the CR
// and the LF come in different pieces. A line longer than the splitter's limit is not kept
// whole: its first `maxLine` bytes come out as a line marked cut (LastCut), and the rest of it
// is dropped as it comes, so the memory stays bounded whatever the engine writes.
class LineSplitter {
  public:
    static constexpr std::size_t kDefaultMaxLine = 64 * 1024;

    explicit LineSplitter(std::size_t maxLine = kDefaultMaxLine) : m_maxLine(maxLine) {}

    void Feed(std::string_view bytes);
    // Takes the next complete line (without its end), or the first part of an overlong one, into
    // `line`; false when none is ready.
    bool Next(std::string& line);
    // True when the last line Next gave was the first part of a longer one.
    bool LastCut() const { return m_lastCut; }
    // Bytes of the line not yet complete.
    std::size_t Pending() const { return m_buffer.size() - m_start; }

  private:
    std::size_t m_maxLine;
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_skipLf = false;    // the last line ended in CR: a LF right after it belongs to it
    bool m_dropping = false;  // the rest of an overlong line is being dropped
    bool m_lastCut = false;
};

}  // namespace LineProtocol

}  // namespace quintor::engine
