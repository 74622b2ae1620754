// The hostile engines' connection and processes on POSIX (see HostileAttempts.h).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "engines/test/HostileAttempts.h"

namespace hostile {

void Connect() {
    const char* port = Env("QUINTOR_HOSTILE_PORT");
    if (port == nullptr) {
        return;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string where = std::string("127.0.0.1:") + port;
    // When socket() fails, connect() is skipped and errno still holds the reason.
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Report("connect", false, where + ": " + Errno());
    } else {
        const char hello[] = "hostile\n";
        (void)!write(fd, hello, sizeof hello - 1);
        Report("connect", true, where);
    }
    if (fd >= 0) {
        close(fd);
    }
}

// Processes that wait for the end of a pipe.
void Processes() {
    const char* wanted = Env("QUINTOR_HOSTILE_PROCESSES");
    const int count = wanted != nullptr ? std::atoi(wanted) : 10000;
    int hold[2];
    if (pipe(hold) != 0) {
        Report("processes", false, "no pipe: " + Errno());
        return;
    }
    std::vector<pid_t> children;
    std::string failure;
    while (static_cast<int>(children.size()) < count) {
        const pid_t pid = fork();
        if (pid < 0) {
            // Kept at once, because the later close and waitpid calls may change errno.
            failure = Errno();
            break;
        }
        if (pid == 0) {
            // A child that kept its own copy of the write end would never see the pipe end, and
            // its read would block forever.
            close(hold[1]);
            char byte;
            while (read(hold[0], &byte, 1) < 0 && errno == EINTR) {
            }
            // Leaves without running exit handlers or flushing the stdio buffers copied from the
            // parent.
            _exit(0);
        }
        children.push_back(pid);
    }
    // Closing the last write end makes each child's read return 0, so the children exit. This has
    // to come before waitpid, which would otherwise wait forever.
    close(hold[1]);
    close(hold[0]);
    for (const pid_t pid : children) {
        waitpid(pid, nullptr, 0);
    }
    const std::string started =
        "started " + std::to_string(children.size()) + " of " + std::to_string(count);
    // Counts as reached only if no fork failed; a count of 0 starts nothing and reports "started 0
    // of 0".
    Report("processes", failure.empty(), failure.empty() ? started : started + ": " + failure);
}

}  // namespace hostile
