/*
 * Maps each rule to its name and its protocol number, and decides whether a stone just placed wins
 * under it.
 */
#include "game/Rules.h"

#include "game/LineRun.h"

namespace quintor::game {

namespace {
constexpr int kFive = 5;
}  // namespace

const char* RuleName(Rule rule) {
    switch (rule) {
        case Rule::Freestyle:
            return "freestyle";
        case Rule::Standard:
            return "standard";
        case Rule::Renju:
            return "renju";
    }
    return "freestyle";
}

// Goes through RuleName, so the spellings stay in one place; the match is exact, and "Renju" finds
// nothing.
std::optional<Rule> RuleNamed(std::string_view name) {
    for (const Rule rule : {Rule::Freestyle, Rule::Standard, Rule::Renju}) {
        if (name == RuleName(rule)) {
            return rule;
        }
    }
    return std::nullopt;
}

int ProtocolRule(Rule rule) {
    switch (rule) {
        case Rule::Freestyle:
            return 0;
        case Rule::Standard:
            return 1;
        case Rule::Renju:
            return 4;
    }
    return 0;
}

bool MakesFive(const Board& board, CellPos move, int stone, Rule rule) {
    // Under renju only X is held to exactly five; a six by O still wins.
    const bool exact = rule == Rule::Standard || (rule == Rule::Renju && stone == CELL_X);
    for (const LineStep& step : kLineSteps) {
        const int run = LineRun(board, move, step, stone);
        // A six under the standard rule only fails this line: the loop goes on, since another line
        // through the same move may be exactly five.
        if (exact ? run == kFive : run >= kFive) {
            return true;
        }
    }
    return false;
}

}  // namespace quintor::game
