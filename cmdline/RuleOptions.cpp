/*
 * Builds the option table for the game rule and board size, its help text, and the refusal for
 * boards the exchange files cannot serve.
 */
#include "cmdline/RuleOptions.h"

namespace quintor::cmdline {

namespace {

OptionParser::Setter RuleSetter(game::Rule& field) {
    return [&field](const std::string& v) -> quintor::Result<void> {
        // An unknown name leaves `field` as it was, because the assignment comes after the check.
        const std::optional<game::Rule> rule = game::RuleNamed(v);
        if (!rule) {
            return quintor::Fail("invalid value '" + v +
                                 "' for --rule (freestyle, standard or renju)");
        }
        field = *rule;
        return quintor::Success();
    };
}

}  // namespace

std::vector<OptionParser::Option> RuleOptions(game::Rules& rules) {
    // The setters hold references to members of `rules`, so it must outlive the returned table.
    return {
        {"rule", '\0', true, RuleSetter(rules.rule)},
        {"board-size", '\0', true,
         OptionParser::Number("board-size", game::kMinBoardSize, game::kMaxBoardSize, rules.size)},
    };
}

std::string RuleHelp() {
    // The limits and defaults are spelled out in this text, while the parser takes its limits from
    // constants; a change to one needs the other.
    return R"(      --rule RULE        freestyle (five or more wins, the default), standard
                         (exactly five wins) or renju (black, X, wins with
                         exactly five and loses by a double three, a double
                         four or an overline; white wins with five or more)
      --board-size N     board of N x N cells, 5 to 22 (default 20); engines
                         on the exchange files play on 20 x 20 only
)";
}

std::string FileEngineRefusal(const game::Rules& rules) {
    // An empty string means there is no objection, so callers test for emptiness.
    if (rules.size == game::BOARD_SIZE) {
        return {};
    }
    const std::string size = std::to_string(rules.size);
    return "an engine on the exchange files plays on a 20x20 board only, not on " + size + "x" +
           size + ": use the line protocol (line:ENGINE) or --board-size 20";
}

}  // namespace quintor::cmdline
