/*
 * Probes processes through signal 0, waitpid and /proc.
 */
#include "tests/support/Probes.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>

bool ProcessGone(long pid) {
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool NoChildren() {
    // A zombie child is reaped here, yet this call still returns false.
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

bool ProcessEnded(long pid) {
    if (ProcessGone(pid)) {
        return true;
    }
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    // The name may itself contain ')', so only the last one ends it.
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

int MemoryFaultStatus() {
    return SIGSEGV;
}
