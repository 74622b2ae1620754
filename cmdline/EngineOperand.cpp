#include "cmdline/EngineOperand.h"

#include "base/Result.h"

namespace quintor::cmdline {

OptionParser::Setter TimeControl(engine::LineTiming& timing, bool& given) {
    return [&timing, &given](const std::string& value) -> quintor::Result<void> {
        const std::size_t slash = value.find('/');
        int move = 0, game = 0;
        bool good =
            OptionParser::Number("tc", 1, engine::kMaxTimeoutMs, move)(value.substr(0, slash)).Ok();
        if (good && slash != std::string::npos) {
            good =
                OptionParser::Number("tc", 0, engine::kMaxTimeoutMs, game)(value.substr(slash + 1))
                    .Ok();
        }
        if (!good) {
            return quintor::Fail("invalid value '" + value +
                                 "' for --tc (MOVE_MS or MOVE_MS/GAME_MS, whole milliseconds)");
        }
        timing = {move, game};
        given = true;
        return quintor::Success();
    };
}

std::string LineLinkHelp() {
    return R"(      --tc MOVE_MS[/GAME_MS]
                         line engines: limit per move and, optionally, budget
                         per game (default: --timeout-ms per move, no budget);
                         an engine is stopped 100 ms plus a tenth of the
                         limit past it, and loses by timeout
      --engine-log DIR   append each engine's standard error (and a line
                         engine's MESSAGE and DEBUG lines) to DIR/N-NAME.log,
                         N its number on the command line; else discarded
)";
}

}  // namespace quintor::cmdline
