#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "cmdline/EngineOperand.h"
#include "engine/EnginePlayer.h"
#include "engine/LineEnginePlayer.h"
#include "game/GameFlow.h"
#include "game/GameHost.h"
#include "match/openings/OpeningBook.h"
#include "match/records/GameRecord.h"

namespace quintor::match {

// One engine of a match: its name (before resolution, the name or pattern to search for), the
// file it resolved to, the link it is reached through, and how it is started: its arguments (any
// engine), and for a line engine its working directory, INFO options and own time control.
struct EngineSpec {
    std::string name;
    std::string path;
    cmdline::EngineLink link = cmdline::EngineLink::Files;
    engine::LineEngineSetup setup{};
    std::optional<engine::LineTiming> lineTiming{};  // nothing: the match's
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
    // `names` are the names of X and O in the record. The players must outlive the host. `stop`,
    // once raised, ends the game before its next turn and marks it interrupted. `opening`, when
    // given, is the line the game starts from; the record counts its moves, each in no time.
    MatchHost(std::array<std::string, 2> names, engine::EnginePlayer& x, engine::EnginePlayer& o,
              const std::atomic<bool>& stop, const Opening* opening = nullptr);

    // Sets the flow's rules, which the record keeps too.
    // @pre called once, before the game starts
    void Attach(game::GameFlow& flow, const game::Rules& rules = {});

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
    std::array<std::string, 2> m_names;              // X, O
    std::array<engine::EnginePlayer*, 2> m_players;  // X, O
    const std::atomic<bool>& m_stop;
    game::GameFlow* m_flow = nullptr;
    GameRecord m_record;
    bool m_ended = false;
    bool m_interrupted = false;
    std::optional<std::string> m_notFound;
};

// Plays game number `game` (engine `xEngine`, an index in command-line order, playing X) to its
// end between players `x` and `o`, named `names` (X, O) in the record, from `opening` when given,
// under `rules`, and tells both players that it is over. Nothing when `stop` was raised before the
// game was decided.
std::optional<GameRecord> PlayMatchGame(int game, int xEngine,
                                        const std::array<std::string, 2>& names,
                                        engine::EnginePlayer& x, engine::EnginePlayer& o,
                                        const std::atomic<bool>& stop,
                                        const Opening* opening = nullptr,
                                        const game::Rules& rules = {});

}  // namespace quintor::match
