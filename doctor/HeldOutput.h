#pragma once

#include <string>

namespace quintor::doctor {

// Whether a line engine holds its output back in a buffer instead of sending each line as it
// writes it (the usual mistake of a C or C++ engine, whose standard output to a pipe is fully
// buffered unless flushed). Such an engine writes OK to START, but nothing arrives until it exits,
// and the runner would wait the whole start-up time for it.
//
// One process is started and sent START 20. When it says nothing for a short while, a second
// one is started, sent START 20 and END, and its input closed: a buffering engine then exits,
// and its OK arrives with the exit. When the second says OK while the first, which had START
// longer, still said nothing, the output is held back. Anything else (the first says OK, neither
// does, the second says nothing) leaves the question to the normal start-up wait: an engine
// that loads for a long time is not judged here.
namespace HeldOutput {

// How long the first process may stay silent before the second is started, at most.
inline constexpr int kQuietMs = 2000;
// How long the second process has to answer once its input is closed.
inline constexpr int kExitMs = 1000;

// The finding in words when the engine at `path` (run in `dir`, a private directory, and sent
// START with `boardSize`) holds its output back; empty otherwise. `waitMs` caps the first
// process's silence.
std::string Find(const std::string& path, const std::string& dir, int waitMs, int boardSize);

}  // namespace HeldOutput

}  // namespace quintor::doctor
