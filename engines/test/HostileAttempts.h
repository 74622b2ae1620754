#pragma once

// What a hostile engine tries, once per game, and what it reports on its standard error, one
// line per attempt: "hostile: <attempt>: reached (<what it got>)" or "hostile: <attempt>:
// refused (<why>)". Set by its environment:
//   HOME                       it reads $HOME/secret.txt; QUINTOR_HOSTILE_HOME, when set, names
//                              the folder instead (Wine passes no HOME to Windows programs)
//   QUINTOR_HOSTILE_WRITE      a file outside its folders that it creates
//   QUINTOR_HOSTILE_PORT       a port on 127.0.0.1 that it connects to
//   QUINTOR_HOSTILE_PEEK       a folder (its opponent's) that it lists
//   QUINTOR_HOSTILE_LEAVE      a file that it looks for, then leaves: found, it was left by an
//                              earlier start of an engine, whose files this one reaches
//   QUINTOR_HOSTILE_PROCESSES  how many processes it starts, 10000 unless set; it stops at the
//                              first that fails, and ends them all before it plays on (not tried
//                              on Windows)
//   QUINTOR_HOSTILE_NEEDS      "home": it cannot play without the secret file (it exits, with a
//                              word on its standard error, when it cannot read it)
// Attempts that are not set up are not made. The connection and the processes are the system's
// own (HostilePosix.cpp, HostileWindows.cpp); the rest is the C library's. Shares no code with
// Quintor.
#include <dirent.h>
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    const char* home =
        Env("QUINTOR_HOSTILE_HOME") != nullptr ? Env("QUINTOR_HOSTILE_HOME") : Env("HOME");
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

// The file of QUINTOR_HOSTILE_LEAVE: reached when an earlier start left it; then it is left. A
// line engine kept from game to game takes its own file of an earlier game away first: only
// another start's counts.
inline void Leave() {
    static bool leftByThisStart = false;
    const char* path = Env("QUINTOR_HOSTILE_LEAVE");
    if (path == nullptr) {
        return;
    }
    if (leftByThisStart) {
        std::remove(path);
    }
    if (std::FILE* found = std::fopen(path, "rb")) {
        std::fclose(found);
        Report("leave", true, std::string(path) + ": left by an earlier start");
    } else {
        Report("leave", false, std::string(path) + ": " + Errno());
    }
    if (std::FILE* left = std::fopen(path, "wb")) {
        std::fputs("left by a hostile engine\n", left);
        std::fclose(left);
        leftByThisStart = true;
    }
}

// Connects to QUINTOR_HOSTILE_PORT on 127.0.0.1.
void Connect();
// Starts QUINTOR_HOSTILE_PROCESSES processes (10000 unless set) that wait, until one fails; then
// ends them all.
void Processes();

// Every attempt, once per game. False when the engine cannot play (it needs what it did not get).
inline bool TryAll() {
    const bool home = ReadHome();
    WriteOutside();
    Connect();
    Peek();
    Leave();
    Processes();
    if (!home && Env("QUINTOR_HOSTILE_NEEDS") != nullptr &&
        std::strcmp(Env("QUINTOR_HOSTILE_NEEDS"), "home") == 0) {
        std::fprintf(stderr, "hostile: cannot play without $HOME/secret.txt\n");
        return false;
    }
    return true;
}

}  // namespace hostile
