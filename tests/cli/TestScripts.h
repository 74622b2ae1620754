#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

// Small helpers of the runner's process tests.

// Writes an executable shell script `name` into `dir`; returns its path.
inline std::string Script(const std::string& dir, const std::string& name, const std::string& body,
                          std::filesystem::perms perms = std::filesystem::perms::owner_all) {
    const std::string path = dir + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, perms);
    return path;
}

// Records with the move and start times left out.
inline std::string WithoutTimes(const std::string& jsonLines) {
    return std::regex_replace(jsonLines, std::regex(R"(,?"(move|start)_ms":\[[0-9,]*\])"), "");
}
