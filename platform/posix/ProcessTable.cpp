/*
 * Answers questions about processes by reading text files and links under /proc. ReadAll,
 * NumericEntries and LinkTarget do the reading and turn a failure into an empty result, so a
 * process that vanishes between two reads yields an empty or negative answer instead of an error.
 * The queries build on one another: LiveMembersOf runs EntryOf over All, and Children is
 * ChildrenOf applied to this process. Apart from the link to its own namespace, which is kept
 * after the first look, nothing is cached, so two calls may disagree.
 */
#include "platform/posix/ProcessTable.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace quintor::platform {

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
using DirPtr = std::unique_ptr<DIR, int (*)(DIR*)>;

// The whole content of a small file ("" when it cannot be read).
std::string ReadAll(const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "re"), std::fclose);
    std::string content;
    char buffer[4096];
    // Reads until nothing more comes rather than asking for the size first, since files in /proc
    // report a size of 0. A file that failed to open skips the loop.
    for (size_t n; file && (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        content.append(buffer, n);
    }
    return content;
}

// The numeric entries of directory `path`: process or thread ids.
std::vector<pid_t> NumericEntries(const char* path) {
    std::vector<pid_t> ids;
    DirPtr dir(opendir(path), closedir);
    while (const dirent* entry = dir ? readdir(dir.get()) : nullptr) {
        // Ids have no leading zero, so this first digit is enough to pass over ".", ".." and named
        // entries such as "self".
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9') {
            ids.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
        }
    }
    return ids;
}

std::string ProcPath(pid_t pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

// The target of the symbolic link `path`; empty when it cannot be read.
std::string LinkTarget(const std::string& path) {
    char target[256] = {};
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

}  // namespace

namespace ProcessTable {

std::vector<pid_t> Children() {
    return ChildrenOf(getpid());
}

std::vector<pid_t> All() {
    return NumericEntries("/proc");
}

bool HasEnvironmentEntry(pid_t pid, const std::string& entry) {
    const std::string environment = ReadAll("/proc/" + std::to_string(pid) + "/environ");
    // The NUL on both sides makes the match cover a whole entry: "A=1" is found neither in "BA=1"
    // nor in "A=12". The first entry has no NUL before it, so one is put in front of the
    // environment below.
    const std::string needle = std::string(1, '\0') + entry + '\0';
    return ('\0' + environment).find(needle) != std::string::npos;
}

std::string CommandLine(pid_t pid) {
    return ReadAll("/proc/" + std::to_string(pid) + "/cmdline");
}

int LiveMembersOf(long group, long except) {
    int count = 0;
    for (const pid_t pid : All()) {
        const std::optional<Entry> entry = pid != except ? EntryOf(pid) : std::nullopt;
        // A process that ended after All listed it has no entry and adds 0, as does `except`.
        count += entry && entry->group == group && entry->state != 'Z' && entry->state != 'X';
    }
    return count;
}

std::optional<Entry> EntryOf(pid_t pid) {
    // "pid (name) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime
    // stime cutime cstime priority nice threads itrealvalue starttime ...", where the name may
    // hold blanks and parentheses, so the fields are counted from its last ')'.
    const std::string stat = ReadAll(ProcPath(pid, "stat"));
    const size_t close = stat.rfind(')');
    Entry entry;
    long parent = 0;
    // Skipped fields (%*) don't count towards sscanf's result, so 4 means that state, parent,
    // group and start were all read.
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1,
                    " %c %ld %ld %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d "
                    "%*d %llu",
                    &entry.state, &parent, &entry.group, &entry.start) != 4) {
        return std::nullopt;  // ended meanwhile
    }
    entry.parent = static_cast<pid_t>(parent);
    return entry;
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    const std::string tasks = ProcPath(pid, "task");
    // The kernel lists children per thread, so reading the main thread's list alone would miss
    // those of the others.
    for (const pid_t thread : NumericEntries(tasks.c_str())) {
        std::istringstream list(ReadAll(tasks + "/" + std::to_string(thread) + "/children"));
        for (long child; list >> child;) {
            children.push_back(static_cast<pid_t>(child));
        }
    }
    return children;
}

std::optional<std::string> EnvironmentValue(pid_t pid, const std::string& name) {
    const std::string environment = ReadAll(ProcPath(pid, "environ"));
    const std::string needle = '\0' + name + '=';
    const std::string all = '\0' + environment;
    const size_t at = all.find(needle);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // With name "A" and environment "A=x", NUL, "B=y", NUL, the needle is 3 long and found at 0,
    // so the value runs from 3 to the NUL at 4: "x". Of duplicate names the first counts.
    const size_t begin = at + needle.size();
    const size_t end = all.find('\0', begin);
    return all.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

bool IsOursToJudge(pid_t pid) {
    struct stat owner {};
    static const std::string ownSpace = LinkTarget("/proc/self/ns/pid");
    // Without the check for empty, two unreadable links would compare equal and pass as the same
    // namespace.
    return stat(ProcPath(pid, "").c_str(), &owner) == 0 && owner.st_uid == getuid() &&
           !ownSpace.empty() && LinkTarget(ProcPath(pid, "ns/pid")) == ownSpace;
}

}  // namespace ProcessTable

}  // namespace quintor::platform
