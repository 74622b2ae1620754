#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Result.h"

namespace quintor::platform {

// Directories: the system temporary directory and private directories inside it.
namespace FileSystem {

// The system temporary directory: $TMPDIR when it is set to an absolute path, else "/tmp"; on
// Windows the user's own one (GetTempPathW). Without a trailing separator.
std::string TempDir();

// Creates directory `path` with mode 0700 unless something of that name exists already. Succeeds
// if the directory exists afterwards; says nothing about whether it is private.
quintor::Result<void> MakePrivateDir(const std::string& path);

// True if `path` (a trailing separator is allowed) names a directory itself, not a symbolic link
// to one, owned by this user, with no permission for group or others.
bool IsPrivateDir(const std::string& path);

// What keeps `path` (a trailing separator is allowed) from being a private directory that this
// user may work in, as a phrase that follows the directory's name ("is missing", "is a symbolic
// link", "is not a directory", "belongs to user 65534", "is open to others (mode 0777)" and on
// Windows "admits others", "is closed to its owner (mode 0500)"); empty when nothing does. It
// says all that IsPrivateDir judges, and also that the owner may not read, write or enter it.
std::string WhyNotPrivateDir(const std::string& path);

// True if `path` (a trailing separator is allowed) names a directory itself, not a symbolic link
// to one, owned by this user, whatever its mode.
bool IsOwnDir(const std::string& path);

// The names of the entries of directory `path`, in no particular order; empty when it cannot be
// read.
std::vector<std::string> ListDir(const std::string& path);

// Creates a fresh, uniquely named directory with mode 0700 inside `parent` (which ends with a
// separator), its name starting with `prefix`. Gives its path ending with a separator.
quintor::Result<std::string> MakeUniqueDir(const std::string& parent, const std::string& prefix);

// What keeps `path` from being a plain file (see RemoveUnlessPlainFile), as a phrase that follows
// the file's name ("is a directory", "is a symbolic link", "is a FIFO", "is a second name of
// another file", "may not be read and written by its owner (mode 0400)"); empty when it is one
// or names nothing.
std::string WhyNotPlainFile(const std::string& path);

// Removes whatever `path` (a trailing separator is allowed) names unless it is a plain file: a
// regular file with a single name that its owner may read and write. So it removes a symbolic
// link (the link itself), a directory (with its whole content, never following links inside it),
// a FIFO, a second name of some other file (only this name goes; the file keeps its content), and
// a file its owner may not read or write (which the owner could not open, though the superuser
// could). True if `path` names
// nothing or a plain file afterwards.
bool RemoveUnlessPlainFile(const std::string& path);

// Removes directory `path` (a trailing separator is allowed) with its whole content, never
// following links inside it; a link or a file in its place goes itself, and a directory its
// owner closed to itself is opened to its owner first. Retries for
// a moment while another process still holds something in it open (on Windows a console host can
// hold an engine's directory for a moment after the engine's exit). True if nothing of that name
// is left.
bool RemoveDir(const std::string& path);

// Every path in the program is UTF-8 text. The standard library's narrow functions read text in
// the ANSI code page on Windows, so a path goes to std::filesystem and the file streams only
// through NativePath, comes back only through PathText, and is opened as a C stream with
// OpenFile. On POSIX all three take the bytes as they are.
std::filesystem::path NativePath(const std::string& path);
std::string PathText(const std::filesystem::path& path);
// std::fopen of a UTF-8 path; null with errno set on failure.
std::FILE* OpenFile(const std::string& path, const char* mode);
// The last part of `path`, without its directory ("engine.exe" of "dir/engine.exe").
std::string FileName(const std::string& path);

}  // namespace FileSystem

}  // namespace quintor::platform
