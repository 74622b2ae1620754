#pragma once

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>

// Small looks at the outside world for tests.

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// True if no process `pid` exists any more, not even as a zombie.
inline bool ProcessGone(long pid) {
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// True if this process has no child at all, running or zombie.
inline bool NoChildren() {
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// True if process `pid` has ended: gone, or a zombie that nobody has reaped yet (an orphan
// whose adoptive parent does not reap).
inline bool ProcessEnded(long pid) {
    if (ProcessGone(pid)) {
        return true;
    }
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}
