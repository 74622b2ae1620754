#pragma once

#include <string>

// The private exchange directory: a per-user directory inside the system temporary directory
// ($TMPDIR if set, else /tmp), named after the application and the user, mode 0700.
namespace ExchangeDir {

// The exchange directory path for `appName`, ending with a path separator. Creates it when it is
// missing; does not judge it (a directory that is unsafe is refused at the first engine turn,
// which then fails with message 106).
std::string Fetch(const std::string& appName);

// True if `dir` is a real directory (not a symbolic link), owned by this user and closed to
// everyone else.
bool IsSafe(const std::string& dir);

// A fresh private subdirectory of `parent` (mode 0700) for one game of several run at once,
// ending with a path separator; empty on failure.
std::string MakeGameDir(const std::string& parent);

}  // namespace ExchangeDir
