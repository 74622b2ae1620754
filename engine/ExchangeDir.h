#pragma once

#include <string>
#include <vector>

#include "base/Result.h"

namespace quintor::engine {

// The private exchange directory: a per-user directory inside the system temporary directory
// ($TMPDIR if set, else /tmp), named after the application and the user, mode 0700.
namespace ExchangeDir {

// The path of the per-user directory for `appName`, ending with a path separator; nothing is
// created.
std::string UserDirPath(const std::string& appName);

// UserDirPath(appName), created when it is missing. Does not judge it (a directory that is
// unsafe is refused by MakeProcessDir, and by the match runner before its first game).
std::string Fetch(const std::string& appName);

// True if `dir` is a real directory (not a symbolic link), owned by this user and closed to
// everyone else.
bool IsSafe(const std::string& dir);

// The private directory of this process inside the per-user directory `parent`:
// "<parent>pid-<process id>/", mode 0700, ending with a path separator. Each window takes one, so
// windows of one user running engine games at the same time never share exchange files. First
// removes what processes no longer running left behind in `parent` (their directories, only
// directories of this user, never following a link), and whatever stands under this process's own
// name (left by an ended process whose id this one now has). Fails when `parent` is not private
// or the directory cannot be made.
quintor::Result<std::string> MakeProcessDir(const std::string& parent);

// Ends what processes of this user that are no longer running left in `parent`: for each of
// their process directories (only directories of this user, never following a link), the
// processes that such a process started and that still run (platform::ChildProcess::
// EndLeftoversOf: found by their marks, never those of a running program), then the directory
// with its whole content. Returns one line for each process ended and each directory removed,
// saying what it was, for standard error. MakeProcessDir does the same without a word.
std::vector<std::string> EndLeftovers(const std::string& parent);

// The path MakeProcessDir gives in `parent`; nothing is created.
std::string ProcessDirPath(const std::string& parent);

// Removes directory `dir` (made by MakeProcessDir) with its whole content, never following a link
// inside it.
void RemoveProcessDir(const std::string& dir);

// A fresh private subdirectory of `parent` (mode 0700) for one game of several run at once,
// ending with a path separator.
quintor::Result<std::string> MakeGameDir(const std::string& parent);

// The exchange directory of player `player` (0: player 1, X; 1: player 2, O) inside `parent`,
// a private directory of a game or of a window: "<parent>player1/" or "<parent>player2/". Each
// engine player has its own, so that an engine reaches only its own exchange files. Nothing is
// created.
std::string PlayerDirPath(const std::string& parent, int player);

// What is wrong with exchange directory `dir` for the next engine turn, in words ("plocha.dat is
// a directory", "the exchange directory is open to others (mode 0777)"); empty when nothing is.
// It must be a private directory of this user that its owner may use, and the board and move
// files in it, where they are there, plain files (platform::FileSystem::WhyNotPlainFile). Other
// files in it are the engine's own business.
std::string Fault(const std::string& dir);

// Makes `dir` afresh: whatever stands under its name is removed (never following a link, so
// what a link leads to is left alone) and an empty private directory takes its place. Fails when
// the new directory cannot be made, or is not sound.
quintor::Result<void> MakeAfresh(const std::string& dir);

}  // namespace ExchangeDir

}  // namespace quintor::engine
