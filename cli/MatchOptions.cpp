#include "cli/MatchOptions.h"

#include "cmdline/Escape.h"
#include "cmdline/OptionParser.h"
#include "cmdline/ToolOptions.h"
#include "cmdline/ToolText.h"

namespace {

std::vector<OptionParser::Option> Options(MatchOptions& o) {
    using namespace OptionParser;
    return ToolOptions::WithShared(
        {
            {"games", 'n', true, Number("games", 1, kMaxGames, o.games)},
            {"concurrency", 'j', true, Number("concurrency", 1, kMaxConcurrency, o.concurrency)},
            {"sgf", '\0', true, Path("sgf", o.sgfPath)},
            {"json", '\0', true, Path("json", o.jsonPath)},
        },
        o.timing, o.quiet, o.help, o.version);
}

std::string CheckOperands(const std::vector<std::string>& operands, MatchOptions& o) {
    if (o.help || o.version) {
        return {};
    }
    if (operands.size() != 2) {
        return operands.size() < 2 ? "two engines are needed: ENGINE1 ENGINE2"
                                   : "too many operands: only ENGINE1 ENGINE2";
    }
    o.engine1 = operands[0];
    o.engine2 = operands[1];
    return {};
}

}  // namespace

ParsedOptions ParseMatchOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    OptionParser::Result result = OptionParser::Parse(args, Options(parsed.options));
    if (result.error.empty()) {
        result.error = CheckOperands(result.operands, parsed.options);
    }
    parsed.error = Escape::Printable(result.error);
    return parsed;
}

std::string MatchUsage(const std::string& program) {
    return ToolText::UsageLine(program, "ENGINE1 ENGINE2") +
           R"(Plays a match of five-in-a-row games on a 20x20 board between two engines and
prints the score, the Elo difference and the failures of each engine.

ENGINE1 and ENGINE2 are engine executables: paths, or patterns with * and ?
(the first match is used), and are named by the file name of the executable
found. Player X moves first; ENGINE1 plays X in odd games and O in even games.

Options:
  -n, --games N          number of games (default 2)
  -j, --concurrency J    games played at once, each in its own exchange
                         directory (default 1)
)" + ToolOptions::TimingHelp() +
           R"(      --sgf FILE         append every finished game to FILE as an SGF record
      --json FILE        append every finished game to FILE as one JSON line
)" + ToolOptions::GeneralHelp() +
           R"(
An engine that cannot be started, leaves no readable answer or plays an
illegal move loses the game; a full board without five is a draw.

Exit status: 0 when the match ran, 1 on an error while running it, 2 on bad
usage or an engine that cannot be found, 130 or 143 when stopped by SIGINT or
SIGTERM (the games finished until then are recorded and summarised).
)";
}
