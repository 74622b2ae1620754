/*
 * Builds the short pieces of text from which checks put together their evidence. The functions
 * keep no state and depend only on their arguments and the window's message table.
 */
#include "doctor/Evidence.h"

#include <cstdio>

#include "engine/FailureReason.h"
#include "game/StringTable.h"
#include "platform/System.h"

namespace quintor::doctor {

namespace Evidence {

std::string Bytes(std::string_view bytes, long long size) {
    std::string out = "\"" + engine::FailureReason::Escaped(bytes) + "\"";
    // The cast keeps the comparison signed: a size of -1, for a file that could not be read, would
    // otherwise become a huge number. With 64 bytes kept of 100, " ... (100 bytes)" is added.
    if (size > static_cast<long long>(bytes.size())) {
        out += " ... (" + std::to_string(size) + " bytes)";
    }
    return out;
}

std::string Cell(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

std::vector<std::string> BoardRows(const game::Board& board,
                                   const std::vector<game::CellPos>& marked,
                                   std::optional<game::CellPos> answer) {
    std::vector<std::string> rows;
    for (int y = 0; y < board.Size(); ++y) {
        std::string row;
        for (int x = 0; x < board.Size(); ++x) {
            const int cell = board.Cell(x, y);
            row += cell == game::CELL_EMPTY ? '.' : game::SYMBOLS[cell];
        }
        rows.push_back(row);
    }
    for (const game::CellPos& c : marked) {
        // Marked cells are not range-checked and must lie on the board.
        rows[c.y][c.x] = '*';
    }
    // Drawn last, so an answer on a marked cell shows as '?'. The answer comes from the engine and
    // may lie off the board.
    if (answer && board.Inside(answer->x, answer->y)) {
        rows[answer->y][answer->x] = '?';
    }
    return rows;
}

std::string WindowMessage(engine::TurnOutcome outcome) {
    const int id = MessageFor(outcome);
    return "the window says \"" + game::StringTable::Text(id) + "\" (" + std::to_string(id) + ")";
}

std::string Exit(const platform::ChildProcess::ExitStatus& status) {
    using Kind = platform::ChildProcess::ExitStatus::Kind;
    switch (status.kind) {
        case Kind::Exited:
            return "exited with status " + std::to_string(status.code);
        case Kind::Signaled:
            return "killed by " + platform::System::SignalName(status.code);
        case Kind::Unknown:
            break;
    }
    return {};
}

}  // namespace Evidence

}  // namespace quintor::doctor
