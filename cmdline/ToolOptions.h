#pragma once

#include <string>
#include <vector>

#include "cmdline/OptionParser.h"
#include "engine/EngineTiming.h"

namespace quintor::cmdline {

// The options every command-line tool takes, with their lines of --help, so each is spelled,
// limited and explained once.
namespace ToolOptions {

// `own` (a tool's own options) followed by --timeout-ms MS (1 to kMaxTimeoutMs) and
// --settle-ms MS (0 to kMaxSettleMs) into `timing`, and the flags -q/--quiet, -h/--help and
// -V/--version.
std::vector<OptionParser::Option> WithShared(std::vector<OptionParser::Option> own,
                                             engine::EngineTiming& timing, bool& quiet, bool& help,
                                             bool& version);

// The --help lines of the shared options: the timing, then the flags.
std::string TimingHelp();
std::string GeneralHelp();

}  // namespace ToolOptions

}  // namespace quintor::cmdline
