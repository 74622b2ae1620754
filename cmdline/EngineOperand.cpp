/*
 * Turns the text of a time control or a memory size into checked numbers, and holds the help text
 * for the options of line engines. Both parsers cut the text at its marks, carry one verdict
 * through the checks and end in one message that names the option and shows the accepted forms.
 * TimeControl wraps the time parser as a setter, so --tc and the tc key of an engine's settings
 * obey the same rules.
 */
#include "cmdline/EngineOperand.h"

#include "base/Result.h"

namespace quintor::cmdline {

quintor::Result<engine::LineTiming> ParseTimeControl(const std::string& value,
                                                     std::string_view what) {
    // For "5000/60000+100" the slash is at 4 and the plus at 10, which gives a move limit of 5000,
    // a budget of 60000 and an increment of 100.
    const std::size_t slash = value.find('/');
    const std::size_t plus = value.find('+');
    // A part left out stays 0. A budget of 0 means none, so a written 0 is refused rather than
    // read as no budget.
    int move = 0, game = 0, inc = 0;
    // An increment only with a budget, after it.
    bool good = plus == std::string::npos || (slash != std::string::npos && plus > slash);
    good = good &&
           OptionParser::Number("tc", 1, engine::kMaxTimeoutMs, move)(value.substr(0, slash)).Ok();
    if (good && slash != std::string::npos) {
        const std::string budget = value.substr(slash + 1, plus == std::string::npos
                                                               ? std::string::npos
                                                               : plus - slash - 1);
        good = OptionParser::Number("tc", 1, engine::kMaxTimeoutMs, game)(budget).Ok();
    }
    if (good && plus != std::string::npos) {
        good = OptionParser::Number("tc", 0, engine::kMaxTimeoutMs, inc)(value.substr(plus + 1))
                   .Ok();
    }
    if (!good) {
        return quintor::Fail("invalid value '" + value + "' for " + std::string(what) +
                             " (MOVE_MS, MOVE_MS/GAME_MS or MOVE_MS/GAME_MS+INC_MS, whole "
                             "milliseconds, the limits above 0)");
    }
    engine::LineTiming timing{move, game};
    timing.incMs = inc;
    return timing;
}

quintor::Result<std::uint64_t> ParseMemorySize(const std::string& value, std::string_view what) {
    // Setting bit 0x20 makes K, M and G lower case and leaves digits as they are, so both cases of
    // a unit match below.
    const char unit = value.empty() ? '\0' : static_cast<char>(value.back() | 0x20);
    const int shift = unit == 'k' ? 10 : unit == 'm' ? 20 : unit == 'g' ? 30 : 0;
    const std::string digits = shift == 0 ? value : value.substr(0, value.size() - 1);
    std::uint64_t number = 0;
    // Sixteen digits fit easily in 64 bits. A longer text may wrap in the loop, but its verdict is
    // already false.
    bool good = !digits.empty() && digits.size() <= 16;
    for (const char c : digits) {
        good = good && c >= '0' && c <= '9';
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // The limit is shifted down before the number is shifted up, so the final shift cannot
    // overflow: with G the most is 2^50 >> 30 = 1048576.
    if (!good || number == 0 || number > (kMaxMemoryBytes >> shift)) {
        return quintor::Fail("invalid value '" + value + "' for " + std::string(what) +
                             " (bytes, or a whole number with K, M or G: kibi-, mebi-, "
                             "gibibytes; above 0, at most 1048576G)");
    }
    return number << shift;
}

// The setter keeps references, so timing and given must outlive it. When parsing fails, neither is
// touched.
OptionParser::Setter TimeControl(engine::LineTiming& timing, bool& given) {
    return [&timing, &given](const std::string& value) -> quintor::Result<void> {
        quintor::Result<engine::LineTiming> parsed = ParseTimeControl(value, "--tc");
        if (!parsed) {
            return parsed.Failure();
        }
        timing.moveMs = parsed->moveMs;
        timing.gameMs = parsed->gameMs;
        timing.incMs = parsed->incMs;
        given = true;
        return quintor::Success();
    };
}

std::string LineLinkHelp() {
    return R"(      --tc MOVE_MS[/GAME_MS[+INC_MS]]
                         line engines: limit per move and, optionally, budget
                         per game and increment added to it after each move
                         (default: --timeout-ms per move, no budget); an
                         engine still silent --tc-margin past its limit or
                         its budget is stopped and loses by timeout
      --tc-margin MS     how long past its limit a line engine may answer
                         (default 300; its first move after START 1000 more)
      --engine-log DIR   append each engine's standard error (and a line
                         engine's MESSAGE and DEBUG lines and the INFO lines it
                         rejected) to DIR/N-NAME.log, N its number on the
                         command line, making DIR when missing; else discarded;
                         a line engine's folder (INFO folder) is then
                         DIR/N-NAME, kept from run to run, else a private one
                         removed at the end of the run
      --engine-log-max SIZE  cap each log at SIZE bytes (K, M: kilo-, megabytes;
                         default 10M); the cut is marked in the log
      --protocol-log     add every line sent to and read from each line engine
                         to its log, with the direction and the milliseconds
                         since the engine started
)";
}

}  // namespace quintor::cmdline
