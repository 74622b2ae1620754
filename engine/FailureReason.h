#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ChildProcess.h"

namespace quintor::engine {

// The words that say why an engine's turn failed, for the records and the reports
// (EngineAnswer::reason). One line each, printable ASCII.
namespace FailureReason {

// The longest part of an engine's answer quoted in a reason.
inline constexpr std::size_t kQuotedBytes = 200;

// `bytes` with C escapes for quotes, backslashes, control characters and bytes beyond ASCII
// ("\r", "\x01", "\xc3"): printable ASCII, one line.
std::string Escaped(std::string_view bytes);

// Escaped `bytes` in double quotes, at most kQuotedBytes of them; a longer text is marked as cut
// after the quote.
std::string Quoted(std::string_view bytes);

// A line that is not the answer asked for: `answered "..."`.
std::string BadAnswer(std::string_view line);

// No answer within the wait: the limit, the margin and the time waited.
std::string Timeout(int limitMs, int marginMs, long long waitedMs);

// Its budget for the game ran out: the budget and its increment per move, the time it used in
// the game and the 1-based number of the move it ran out on.
std::string BudgetSpent(int gameMs, int incMs, long long usedMs, int move);

// The engine ended (or closed its output) while its answer was awaited. `sentAnything`: whether
// it had written a line before; when it had not, the reason says its output may not be flushed.
std::string Crash(const platform::ChildProcess::ExitStatus& exit, bool sentAnything);

// A size in bytes as people read it: "512 B", "1.5 KiB", "64.0 MiB", "512 MiB".
std::string Bytes(std::uint64_t bytes);

// It went over its memory limit (`limitBytes`); `peakBytes` the most it was seen to hold (0: not
// known).
std::string OverMemory(std::uint64_t limitBytes, std::uint64_t peakBytes);

// Said of an engine that wrote nothing at all: the usual cause is output left in its buffer.
inline constexpr const char* kNothingSent =
    "it sent nothing at all: is its standard output flushed after each line?";

}  // namespace FailureReason

}  // namespace quintor::engine
