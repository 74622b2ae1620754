#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// Starts `args` (the program first) with its standard output and error sent to `log`; returns
// its process id, for wait4 (which gives its resident size), or -1.
inline pid_t StartLogged(const std::vector<std::string>& args, const std::string& log) {
    std::fflush(stdout);  // else the child would write what is buffered once more
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        if (std::freopen(log.c_str(), "w", stdout) == nullptr ||
            std::freopen(log.c_str(), "a", stderr) == nullptr) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}
