#include "platform/posix/ProcessTable.h"

#include <dirent.h>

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
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9') {
            ids.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
        }
    }
    return ids;
}

// True if the process `pid` is alive (not a zombie) and in process group `group`, from the
// process table: "/proc/<pid>/stat" holds "pid (name) state ppid pgrp ...", where the name may
// hold blanks and parentheses, so the fields are counted from its last ')'.
bool IsLiveMemberOf(pid_t pid, long group) {
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    char state = 0;
    long parent = 0, pgrp = 0;
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent, &pgrp) != 3) {
        return false;  // ended meanwhile
    }
    return pgrp == group && state != 'Z' && state != 'X';
}

}  // namespace

namespace ProcessTable {

std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    for (const pid_t thread : NumericEntries("/proc/self/task")) {
        std::istringstream list(ReadAll("/proc/self/task/" + std::to_string(thread) + "/children"));
        for (long pid; list >> pid;) {
            children.push_back(static_cast<pid_t>(pid));
        }
    }
    return children;
}

std::vector<pid_t> All() {
    return NumericEntries("/proc");
}

bool HasEnvironmentEntry(pid_t pid, const std::string& entry) {
    const std::string environment = ReadAll("/proc/" + std::to_string(pid) + "/environ");
    const std::string needle = std::string(1, '\0') + entry + '\0';
    return ('\0' + environment).find(needle) != std::string::npos;
}

std::string CommandLine(pid_t pid) {
    return ReadAll("/proc/" + std::to_string(pid) + "/cmdline");
}

bool Read(pid_t pid, Entry& entry) {
    // After the name's ')': state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt
    // utime stime cutime cstime priority nice threads itrealvalue starttime.
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    char state = 0;
    long parent = 0;
    if (close == std::string::npos ||
        std::sscanf(
            stat.c_str() + close + 1,
            " %c %ld %ld %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
            &state, &parent, &entry.group, &entry.startTime) != 4) {
        return false;
    }
    entry.pid = pid;
    entry.live = state != 'Z' && state != 'X';
    return true;
}

std::string EnvironmentValue(pid_t pid, const std::string& name) {
    const std::string environment = ReadAll("/proc/" + std::to_string(pid) + "/environ");
    const std::string needle = std::string(1, '\0') + name + '=';
    const size_t at = ('\0' + environment).find(needle);
    if (at == std::string::npos) {
        return {};
    }
    const size_t start = at + needle.size() - 1;
    return environment.substr(start, environment.find('\0', start) - start);
}

int LiveMembersOf(long group, long except) {
    int count = 0;
    for (const pid_t pid : All()) {
        count += pid != except && IsLiveMemberOf(pid, group);
    }
    return count;
}

}  // namespace ProcessTable

}  // namespace quintor::platform
