#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TurnOutcome.h"
#include "game/Board.h"
#include "platform/ChildProcess.h"

namespace quintor::doctor {

// Pieces of the evidence lines: exact bytes, cells, the window's messages, how a process ended.
namespace Evidence {

// `bytes` in double quotes with C escapes (\r, \n, \t, \", \\, and \xNN for every other byte
// outside printable ASCII), so the exact bytes show; with " ... (N bytes)" after them when
// `size` says the file held more than `bytes`.
std::string Bytes(std::string_view bytes, long long size);

// "x,y".
std::string Cell(int x, int y);

// The rows of `board`, top first, 20 characters each: 'x', 'o' and '.' for an empty cell, with
// '*' on each cell of `marked` and '?' on `answer` (when it is on the board), over what is there.
std::vector<std::string> BoardRows(const game::Board& board,
                                   const std::vector<game::CellPos>& marked,
                                   std::optional<game::CellPos> answer);

// What the window says for `outcome`: `the window says "<message>" (<number>)`.
std::string WindowMessage(engine::TurnOutcome outcome);

// "exited with status 3", "killed by SIGSEGV", or "" when unknown.
std::string Exit(const platform::ChildProcess::ExitStatus& status);

}  // namespace Evidence

}  // namespace quintor::doctor
