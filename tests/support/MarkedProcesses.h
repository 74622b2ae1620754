#pragma once

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/Probes.h"

// Linux: the processes of the process table that carry the engine mark of program `programId`
// in their environment (QUINTOR_ENGINE_MARK=<id>.<start>.<count>) and are still alive (not
// zombies), and of those the ones that lead a session of their own: descendants that left their
// engine's group by setsid.
struct MarkedProcesses {
    std::vector<long> alive;
    std::vector<long> sessionLeaders;

    explicit MarkedProcesses(long programId) {
        const std::string mark = "QUINTOR_ENGINE_MARK=" + std::to_string(programId) + ".";
        DIR* proc = opendir("/proc");
        while (const dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
            const long pid = std::atol(entry->d_name);
            if (pid <= 0) {
                continue;
            }
            const std::string base = "/proc/" + std::to_string(pid) + "/";
            const std::string environment = '\0' + ReadBytes(base + "environ");
            const std::string stat = ReadBytes(base + "stat");
            const std::size_t close = stat.rfind(')');
            if (environment.find('\0' + mark) == std::string::npos ||
                close == std::string::npos || stat.size() < close + 3 || stat[close + 2] == 'Z') {
                continue;
            }
            alive.push_back(pid);
            // "pid (name) state ppid pgrp session ..."
            long parent = 0, group = 0, session = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %*c %ld %ld %ld", &parent, &group,
                            &session) == 3 &&
                session == pid) {
                sessionLeaders.push_back(pid);
            }
        }
        if (proc != nullptr) {
            closedir(proc);
        }
    }
};
