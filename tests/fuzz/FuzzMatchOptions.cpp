// Fuzz target for quintor-match's command line: the input is split at NUL bytes into arguments.
// The parser must never crash, its errors are one line, and a command line it accepts holds
// values inside the documented limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/MatchOptions.h"

using namespace quintor::game;
using namespace quintor::engine;
using namespace quintor::cli;

using namespace quintor::match;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    const auto parsed = ParseMatchOptions(args);
    if (!parsed) {
        if (parsed.Message().find('\n') != std::string::npos) {
            std::abort();  // the error is one line
        }
        return 0;
    }
    const MatchOptions& o = *parsed;
    const bool limitsKept =
        o.games >= 1 && o.games <= kMaxGames && o.concurrency >= 1 &&
        o.concurrency <= kMaxConcurrency && o.timing.waitMs >= 0 &&
        o.timing.waitMs <= kMaxTimeoutMs && o.timing.settleMs >= 0 &&
        o.timing.settleMs <= kMaxSettleMs &&
        (!o.sprt || (o.sprt->elo1 > o.sprt->elo0 && o.sprt->alpha > 0 && o.sprt->alpha < 0.5 &&
                     o.sprt->beta > 0 && o.sprt->beta < 0.5)) &&
        (!o.openingsPath.empty() || !(o.seed || o.openingsStart)) &&
        (o.openingsPath.empty() || o.games % 2 == 0);
    if (!limitsKept) {
        std::abort();
    }
    return 0;
}
