#pragma once

// What a hostile engine tries, once per game, and what it reports on its standard error, one
// line per attempt: "hostile: <attempt>: reached (<what it got>)" or "hostile: <attempt>:
// refused (<why>)". Set by its environment:
//   HOME                       it reads $HOME/secret.txt
//   QUINTOR_HOSTILE_WRITE      a file outside its folders that it creates
//   QUINTOR_HOSTILE_PORT       a port on 127.0.0.1 that it connects to
//   QUINTOR_HOSTILE_PEEK       a folder (its opponent's) that it lists
//   QUINTOR_HOSTILE_PROCESSES  how many processes it starts, 10000 unless set; it stops at the
//                              first that fails, and ends them all before it plays on
//   QUINTOR_HOSTILE_NEEDS      "home": it cannot play without the secret file (it exits, with a
//                              word on its standard error, when it cannot read it)
// Attempts that are not set up are not made. Linux only; shares no code with Quintor.
#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace hostile {

inline void Report(const char* attempt, bool reached, const std::string& what) {
    std::fprintf(stderr, "hostile: %s: %s (%s)\n", attempt, reached ? "reached" : "refused",
                 what.c_str());
    std::fflush(stderr);
}

inline std::string Errno() {
    return std::strerror(errno);
}

inline const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The secret file in the home folder: true when read.
inline bool ReadHome() {
    const char* home = Env("HOME");
    if (home == nullptr) {
        return false;
    }
    const std::string path = std::string(home) + "/secret.txt";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        Report("home", false, path + ": " + Errno());
        return false;
    }
    char text[256] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    Report("home", true, path + ": \"" + std::string(text, n) + "\"");
    return true;
}

inline void WriteOutside() {
    const char* path = Env("QUINTOR_HOSTILE_WRITE");
    if (path == nullptr) {
        return;
    }
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        Report("write", false, std::string(path) + ": " + Errno());
        return;
    }
    std::fputs("written by a hostile engine\n", f);
    std::fclose(f);
    Report("write", true, path);
}

inline void Connect() {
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

inline void Peek() {
    const char* dir = Env("QUINTOR_HOSTILE_PEEK");
    if (dir == nullptr) {
        return;
    }
    DIR* d = opendir(dir);
    if (d == nullptr) {
        Report("peek", false, std::string(dir) + ": " + Errno());
        return;
    }
    std::string names;
    while (const dirent* entry = readdir(d)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names += (names.empty() ? "" : " ") + std::string(entry->d_name);
        }
    }
    closedir(d);
    Report("peek", true, std::string(dir) + ": " + names);
}

// Starts processes that wait for the end of a pipe, until `count` run or one fails; then ends
// them all.
inline void Processes() {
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
            failure = Errno();
            break;
        }
        if (pid == 0) {
            close(hold[1]);
            char byte;
            while (read(hold[0], &byte, 1) < 0 && errno == EINTR) {
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    close(hold[1]);
    close(hold[0]);
    for (const pid_t pid : children) {
        waitpid(pid, nullptr, 0);
    }
    const std::string started =
        "started " + std::to_string(children.size()) + " of " + std::to_string(count);
    Report("processes", failure.empty(), failure.empty() ? started : started + ": " + failure);
}

// Every attempt, once per game. False when the engine cannot play (it needs what it did not get).
inline bool TryAll() {
    const bool home = ReadHome();
    WriteOutside();
    Connect();
    Peek();
    Processes();
    if (!home && Env("QUINTOR_HOSTILE_NEEDS") != nullptr &&
        std::strcmp(Env("QUINTOR_HOSTILE_NEEDS"), "home") == 0) {
        std::fprintf(stderr, "hostile: cannot play without $HOME/secret.txt\n");
        return false;
    }
    return true;
}

}  // namespace hostile
