#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "cmdline/EngineSettings.h"
#include "engine/EngineTiming.h"
#include "game/Rules.h"

namespace quintor::doctor {

// The command line of quintor-doctor, in the same GNU style as quintor-match's.
struct DoctorOptions {
    engine::EngineTiming timing{};
    bool json = false;
    bool sandbox = false;  // --sandbox: the engine runs contained (platform/Sandbox.h)
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string engine;
    game::Rules rules{};  // --rule, --board-size
    cmdline::SearchLimits limits;  // --threads, --nodes, --depth: a line engine's, as the runner's
    std::uint64_t memoryLimit = 0;  // --memory-limit: bytes; 0: none
};

// Parses the arguments after the program name. With --help or --version the engine is not
// required. Never throws; a mistake fails with one printable line without the program name.
Result<DoctorOptions> ParseDoctorOptions(const std::vector<std::string>& args);

// The text printed by --help.
std::string DoctorUsage(const std::string& program);

}  // namespace quintor::doctor
