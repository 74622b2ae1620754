/*
 * Appends the timing and general flags to a tool's own option table and supplies the matching help
 * text. The setters write straight into the caller's variables while the arguments are parsed, so
 * those variables must outlive the returned table.
 */
#include "cmdline/ToolOptions.h"

namespace quintor::cmdline {

namespace ToolOptions {

std::vector<OptionParser::Option> WithShared(std::vector<OptionParser::Option> own,
                                             engine::EngineTiming& timing, bool& quiet, bool& help,
                                             bool& version) {
    using namespace OptionParser;
    // The shared entries go last, and the parser's lookup returns the first match, so a tool's own
    // entry with the same name would win. A settle time of 0 is accepted, but the timeout starts
    // at 1.
    own.insert(own.end(), {
                              {"timeout-ms", '\0', true,
                               Number("timeout-ms", 1, engine::kMaxTimeoutMs, timing.waitMs)},
                              {"settle-ms", '\0', true,
                               Number("settle-ms", 0, engine::kMaxSettleMs, timing.settleMs)},
                              {"quiet", 'q', false, Flag(quiet)},
                              {"help", 'h', false, Flag(help)},
                              {"version", 'V', false, Flag(version)},
                          });
    return own;
}

std::string TimingHelp() {
    // The defaults shown come from the engine constants, so the help follows when those change.
    return "      --timeout-ms MS    longest wait for one engine move (default " +
           std::to_string(engine::kEngineWaitMs) +
           ")\n"
           "      --settle-ms MS     pause after an engine ends, before its answer is\n"
           "                         read (default " +
           std::to_string(engine::kSettleDelayMs) + ")\n";
}

std::string GeneralHelp() {
    return "  -q, --quiet            no progress line on standard error\n"
           "  -h, --help             show this help and exit\n"
           "  -V, --version          show the version and exit\n";
}

}  // namespace ToolOptions

}  // namespace quintor::cmdline
