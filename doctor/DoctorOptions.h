#pragma once

#include <string>
#include <vector>

#include "engine/EngineTiming.h"

// The command line of quintor-doctor, in the same GNU style as quintor-match's.
struct DoctorOptions {
    EngineTiming timing{};
    bool json = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string engine;
};

struct ParsedDoctorOptions {
    DoctorOptions options;
    std::string error;  // empty when the command line is good
};

// Parses the arguments after the program name. With --help or --version the engine is not
// required. Never throws; a mistake is described in `error`, one line without the program name.
ParsedDoctorOptions ParseDoctorOptions(const std::vector<std::string>& args);

// The text printed by --help.
std::string DoctorUsage(const std::string& program);
