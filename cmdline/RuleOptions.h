#pragma once

#include <string>
#include <vector>

#include "cmdline/OptionParser.h"
#include "game/Rules.h"

namespace quintor::cmdline {

// The options of the rule and the board every tool takes: --rule freestyle|standard|renju and
// --board-size N (kMinBoardSize to kMaxBoardSize), both into `rules`.
std::vector<OptionParser::Option> RuleOptions(game::Rules& rules);

// The --help lines of those options.
std::string RuleHelp();

// Why a game under `rules` cannot have an engine reached through the exchange files, whose board
// is always 20 x 20; empty when it can.
std::string FileEngineRefusal(const game::Rules& rules);

}  // namespace quintor::cmdline
