#pragma once

#include <optional>
#include <string_view>

#include "game/Board.h"

namespace quintor::game {

// Which lines win and which moves are allowed.
enum class Rule {
    Freestyle,  // five or more in a row wins, for either side; every move is allowed
    Standard,   // exactly five wins, for either side; six or more wins nothing
    Renju,      // black (X) wins with exactly five and loses by a forbidden move (a double three,
                // a double four or an overline); white (O) wins with five or more
};

// The rule and the board of a game. The default is the window's game: freestyle on 20 x 20.
struct Rules {
    Rule rule = Rule::Freestyle;
    int size = BOARD_SIZE;

    bool IsDefault() const { return rule == Rule::Freestyle && size == BOARD_SIZE; }
    friend bool operator==(const Rules&, const Rules&) = default;
};

// The rule's name on the command line and in the records: "freestyle", "standard", "renju".
const char* RuleName(Rule rule);
// The rule of a name RuleName gives; nothing for any other text.
std::optional<Rule> RuleNamed(std::string_view name);
// The rule's number in the line protocol (INFO rule): 0 freestyle, 1 standard, 4 renju.
int ProtocolRule(Rule rule);

// True when `stone`, just placed at `move` on `board`, makes a line that wins under `rule`.
// Only the four lines through `move` are looked at.
bool MakesFive(const Board& board, CellPos move, int stone, Rule rule);

}  // namespace quintor::game
