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
// and the lines it accepts back. One command per line; our lines end in CR LF, the engine's may
// end in LF, CR or CR LF. Coordinates are 0-based "x,y" (column, row) as in the move file.
namespace LineProtocol {

// A command line with its CR LF: "START 20\r\n" (LineProtocolWords.h has the words).
std::string Command(std::string_view text);
// "TURN x,y\r\n".
std::string Turn(game::CellPos move);
// "BOARD\r\n", one "x,y,f\r\n" per stone of `moves` in order (f = 1 for the stones of the side
// placing `stone`, 2 for the opponent's; X placed the first stone), then "DONE\r\n".
std::string Board(const std::vector<game::CellPos>& moves, int stone);
// The request for a move of the side placing `stone` on `board` when the order of play is not
// known: "BEGIN\r\n" on the empty board, else BOARD with the stones in reading order.
std::string Position(const game::Board& board, int stone);
// "INFO key value\r\n".
std::string Info(std::string_view key, long long value);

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
// and the LF come in different pieces.
class LineSplitter {
  public:
    void Feed(std::string_view bytes);
    // Takes the next complete line (without its end) into `line`; false when none is complete.
    bool Next(std::string& line);
    // Bytes of the line not yet complete.
    std::size_t Pending() const { return m_buffer.size() - m_start; }

  private:
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_skipLf = false;  // the last line ended in CR: a LF right after it belongs to it
};

}  // namespace LineProtocol

}  // namespace quintor::engine
