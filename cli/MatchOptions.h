#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "cli/LiveServe.h"
#include "match/MatchSettings.h"

namespace quintor::cli {

// The command line of quintor-match, GNU style: long options as --opt=value or --opt value,
// short ones as -j2 or -j 2 (flags may be bundled, -qj2), operands anywhere, "--" ends the
// options: the run's settings, and what only the command reads.
struct MatchOptions : quintor::match::MatchSettings {
    cmdline::EngineSettings each;  // --each: already filled into `engines`
    bool quiet = false;
    bool sandbox = false;  // --sandbox: every engine runs contained (platform/Sandbox.h)
    bool logGames = false;  // --log-games: a line for every finished game
    bool stopOnFailure = false;  // --stop-on-failure: the first crash, time loss or failed start
    bool nameFromAbout = false;  // --name-from-about: line engines without name= by their ABOUT
    ServeOptions serve;          // --serve: the live view in a browser
    bool help = false;
    bool version = false;
};

// Limits of the numeric options, inclusive (the engine timing's are the engine link's, the
// schedule's kMaxGames and kMaxEngines the schedule's).
inline constexpr int kMaxConcurrency = 64;
inline constexpr int kMaxSeed = 2147483647;
inline constexpr int kMaxOpeningsStart = 100000000;
inline constexpr int kMaxShards = 100000;

// Parses the arguments after the program name. With --help or --version the operands are not
// required. With --openings, --games must be even (every opening is played twice). Never throws;
// every mistake is described in the error, one line without the program name.
quintor::Result<MatchOptions> ParseMatchOptions(const std::vector<std::string>& args);

// The text printed by --help.
std::string MatchUsage(const std::string& program);

}  // namespace quintor::cli
