/*
 * Answers small questions about the running process and the system through Linux and glibc calls:
 * its name and ids, the clock, the terminal, and texts for errors and signals. The functions share
 * no state of their own, but LastError reads errno, so it must run before another call can
 * overwrite it.
 */
#include "platform/System.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace quintor::platform {

namespace {

constexpr const char* kFallbackName = "quintor";
constexpr const char* kDeletedSuffix = " (deleted)";  // the kernel's mark of a replaced binary

std::string ExecutablePath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return program_invocation_name != nullptr ? program_invocation_name : "";
    }
    // readlink writes no terminating zero, so the length it returned bounds the string.
    std::string path(buf, static_cast<size_t>(n));
    const std::string suffix = kDeletedSuffix;
    if (path.size() > suffix.size() && path.ends_with(suffix)) {
        path.resize(path.size() - suffix.size());
    }
    return path;
}

}  // namespace

namespace System {

std::string ApplicationName() {
    std::string name = ExecutablePath();
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    // Only the last extension goes, and a leading dot stays: "tool.bin" gives "tool", "a.b.c"
    // gives "a.b", ".tool" is kept whole.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name.empty() ? kFallbackName : name;
}

long UserId() {
    return static_cast<long>(geteuid());
}

long ProcessId() {
    return static_cast<long>(getpid());
}

bool ProcessExists(long pid) {
    // Signal 0 only checks; EPERM means the process exists but belongs to someone else.
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

void Sleep(int ms) {
    if (ms <= 0) {
        return;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    // Carries into the seconds, since clock_nanosleep rejects a nanosecond field of a full second
    // or more and would return without sleeping: 1500 ms from 10.7 s makes 11 s + 1200000000 ns,
    // then 12.2 s.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // An absolute deadline makes a restart after a signal sleep only for what is left.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

// Counts from an arbitrary start and ignores changes to the wall clock, so only differences
// between two results mean anything.
long long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

std::string ErrorText(int code) {
    char buffer[256] = {};
    // The GNU strerror_r returns the text, in `buffer` or in static storage.
    return strerror_r(code, buffer, sizeof buffer);
}

quintor::Error LastError() {
    return quintor::Fail(ErrorText(errno));
}

// glibc returns null for a number it has no name for: 15 gives "SIGTERM", an unknown 200 "signal
// 200".
std::string SignalName(int signal) {
    const char* name = sigabbrev_np(signal);
    return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + std::min(argc, 1), argv + std::max(argc, 1));
}

void UseUtf8Console() {}

}  // namespace System

}  // namespace quintor::platform
