#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

// Small helpers of the runner's process tests.

// `args` after the options of a quick run: no settle delay, no progress line.
inline std::vector<std::string> Fast(std::vector<std::string> args) {
    args.insert(args.begin(), {"--settle-ms", "0", "--quiet"});
    return args;
}

// The lines of `text`, each without its LF; a last one without LF is left out.
inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Writes an executable shell script `name` into `dir`; returns its path.
inline std::string Script(const std::string& dir, const std::string& name, const std::string& body,
                          std::filesystem::perms perms = std::filesystem::perms::owner_all) {
    const std::string path = dir + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, perms);
    return path;
}

// Records (JSON lines or SGF) with the move and start times, the clocks and the peak memory
// left out: what differs from run to run.
inline std::string WithoutTimes(const std::string& records) {
    return std::regex_replace(
        records,
        std::regex(
            R"re(,?"((move|start|clock)_ms|peak_memory)":\[[0-9a-z,]*\]|C\[[0-9]+ ms(, [0-9]+ ms left)?\])re"),
        "");
}

// A summary without its move times: the one part of it that differs from run to run.
inline std::string WithoutMoveTimes(const std::string& summary) {
    return std::regex_replace(summary, std::regex("Move times\n(  .*\n)*"), "");
}
