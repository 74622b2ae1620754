#pragma once

#include <string>
#include <vector>

#include "game/Board.h"
#include "game/Rules.h"
#include "match/records/GameRecord.h"

namespace quintor::match {

// A game as it starts: who plays it, under which rules, from which stones.
struct GameStart {
    int game = 0;  // its number in the match
    std::string xName;
    std::string oName;
    game::Rules rules{};
    std::vector<game::CellPos> opening;  // the stones placed before the first turn
};

// One stone an engine has placed.
struct MovePlayed {
    int game = 0;
    int move = 0;  // the 1-based number of the stone, the opening's counted
    game::CellPos cell{};
    long long ms = 0;        // the move's time
    long long clockMs = -1;  // what is left of the mover's budget; -1: it has none
};

// What the runner tells of its games while they are played, move by move, for a view of them
// (GameObserver gets the finished games in game order, this gets them as they happen). Called
// from the worker that plays the game: games played at once call at once, so an implementation
// is thread-safe, and quick: it never waits (for a browser, a disk), or it holds the games up.
class GameEvents {
  public:
    virtual ~GameEvents() = default;

    virtual void Started(const GameStart& start) = 0;
    virtual void Moved(const MovePlayed& move) = 0;
    // A MESSAGE line of the engine of `side` (0 = X, 1 = O) of game `game`, during its turn;
    // only when the run asks for them (MatchConfig::engineMessages).
    virtual void Said(int game, int side, const std::string& text) {
        (void)game, (void)side, (void)text;
    }
    // Game `game` is over: its record, or null when the stop dropped it undecided.
    virtual void Over(int game, const GameRecord* record) = 0;
};

}  // namespace quintor::match
