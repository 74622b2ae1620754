#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cmdline/EngineOperand.h"
#include "engine/EngineLog.h"
#include "engine/EnginePlayer.h"
#include "engine/EngineTiming.h"
#include "engine/LineEnginePlayer.h"
#include "game/GameFlow.h"
#include "game/GameHost.h"
#include "match/GameEvents.h"
#include "match/openings/OpeningBook.h"
#include "match/records/GameRecord.h"
#include "match/schedule/Schedule.h"

namespace quintor::match {

// One engine of a match: its name (before resolution, the name or pattern to search for), the
// file it resolved to, the link it is reached through, how it is started (its arguments, and for
// a line engine its working directory and INFO options), its timing and its log. The timing is
// resolved once, before the match: its own tc= or the match's; everything reads it here.
struct EngineSpec {
    std::string name;
    std::string path;
    cmdline::EngineLink link = cmdline::EngineLink::Files;
    engine::LineEngineSetup setup{};
    engine::LineTiming lineTiming{};    // a line engine's limits
    engine::EngineTiming fileTiming{};  // a file engine's wait and settle delay
    // Its standard error and the referee's lines about it (--engine-log); null: discarded.
    std::shared_ptr<engine::EngineLog> log{};

    // The limit of each of its moves: a line engine's limit per move, a file engine's wait.
    int MoveLimitMs() const {
        return link == cmdline::EngineLink::Line ? lineTiming.moveMs : fileTiming.waitMs;
    }
};

// One side of a game: the engine's index in command-line order, its name in the record and the
// player that makes its moves (which must outlive the game).
struct MatchPlayer {
    int engine = 0;
    std::string name;
    engine::EnginePlayer* player = nullptr;
};

// What a game is played under besides its players: `stop`, once raised, ends the game before its
// next turn and marks it interrupted; `opening`, when given, is the line the game starts from
// (its moves must all be legal and make no five, as OpeningBook checks), and the record counts
// its moves, each in no time; `rules` are the flow's and the record's; `events`, when given,
// hears the game's start, its moves (and with `messages` its engines' MESSAGE lines) and its end.
struct GameSetting {
    const std::atomic<bool>& stop;
    const Opening* opening = nullptr;
    game::Rules rules{};
    int drawAfter = 0;  // a draw at this many moves (GameFlow::SetDrawAfter); 0: none
    GameEvents* events = nullptr;
    bool messages = false;
};

// The game flow's host for a game between two engine players without a window, whatever link
// each is reached through. X (player 1) moves first; the flow has no view, so there are no
// single-step pauses and no paint pauses. An opening is the flow's start (GameFlow::StartFrom).
//
// The flow's turn chain is a loop, so every RunEngineTurn call here is exactly one engine turn:
// the engine turn of every host (engine/EngineTurn.h) with the mover's player, timed; the way the
// game ended comes back through GameEnded and is recorded. The mover is always the flow's current
// player (names are not used: an engine may play itself).
class MatchHost : public game::GameHost {
  public:
    // Plays `game` between `x` and `o` (game.xEngine and game.oEngine) under `setting`.
    MatchHost(const ScheduledGame& game, MatchPlayer x, MatchPlayer o, const GameSetting& setting);

    // Sets the flow's rules, which the record keeps too.
    // @pre called once, before the game starts
    void Attach(game::GameFlow& flow);

    bool ReadSettings(std::array<game::PlayerSlot, 2>& players) override;
    bool ResolveEngines(std::array<game::PlayerSlot, 2>& players) override;
    void RunEngineTurn() override;
    void GameEnded(const game::GameOutcome& outcome) override;
    game::MsgResult ShowMessage(int, const std::string&, game::MsgButtons) override {
        return game::MsgResult::Ok;
    }

    // True once the game has ended by a five, an engine failure or a full board.
    bool Ended() const { return m_ended; }
    // True when the stop request ended the game before it was decided.
    bool Interrupted() const { return m_interrupted; }
    GameRecord& Record() { return m_record; }

    // Resolves each engine name as the window does; fills their paths. Returns the first name
    // that matches no file, or nothing when all were found.
    static std::optional<std::string> Resolve(std::vector<EngineSpec>& engines);

  private:
    std::array<MatchPlayer, 2> m_players;  // X, O
    const GameSetting& m_setting;
    game::GameFlow* m_flow = nullptr;
    GameRecord m_record;
    bool m_ended = false;
    bool m_interrupted = false;
};

// Plays `game` to its end between `x` (playing X) and `o` under `setting`, and tells both
// players that it is over. Nothing when the stop was raised before the game was decided.
std::optional<GameRecord> PlayMatchGame(const ScheduledGame& game, MatchPlayer x, MatchPlayer o,
                                        const GameSetting& setting);

}  // namespace quintor::match
