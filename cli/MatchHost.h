#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>

#include "cli/GameRecord.h"
#include "engine/EngineRunner.h"
#include "game/GameFlow.h"
#include "game/GameHost.h"

// One engine of a match: its name (before resolution, the name or pattern to search for) and the
// file it resolved to.
struct EngineSpec {
    std::string name;
    std::string path;
};

// The game flow's host for a game between two engines without a window. Both players are
// engines, X (player 1) moves first, there are no single-step pauses and no paint pauses.
//
// The flow's turn chain is a loop, so every RunEngineTurn call here is exactly one engine turn;
// the host times it and records its move or the way the game ended. The mover at a message is
// always the flow's current player (names are not used: an engine may play itself).
class MatchHost : public GameHost {
  public:
    // `stop`, once raised, ends the game before its next turn and marks it interrupted.
    MatchHost(EngineSpec x, EngineSpec o, EngineRunner& runner, const std::atomic<bool>& stop);

    // @pre called once, before the game starts
    void Attach(GameFlow& flow) { m_flow = &flow; }

    bool ReadSettings(std::array<PlayerSlot, 2>& players) override;
    bool ResolveEngines(std::array<PlayerSlot, 2>& players) override;
    void RunEngineTurn() override;
    void FlushPaint() override {}
    MsgResult ShowMessage(int id, const std::string& arg, MsgButtons buttons) override;
    void UpdateControls() override {}
    void MoveCursor(int) override {}
    void InvalidateBoard() override {}
    bool IsSingleStepChecked() override { return false; }
    void EnableContinue(bool) override {}
    void FocusContinue() override {}

    // True once the game has ended by a five, an engine failure or a full board.
    bool Ended() const { return m_ended; }
    // True when the stop request ended the game before it was decided.
    bool Interrupted() const { return m_interrupted; }
    GameRecord& Record() { return m_record; }

    // Resolves both engine names as the window does; fills their paths. Returns the first name
    // that matches no file, or nothing when both were found.
    static std::optional<std::string> Resolve(EngineSpec& engine1, EngineSpec& engine2);

  private:
    void Finish(GameResult result, GameEnd end, int message);

    std::array<EngineSpec, 2> m_engines;  // X, O
    EngineRunner& m_runner;
    const std::atomic<bool>& m_stop;
    GameFlow* m_flow = nullptr;
    GameRecord m_record;
    bool m_ended = false;
    bool m_interrupted = false;
    std::optional<std::string> m_notFound;
};

// Plays game number `game` (ENGINE `xEngine` + 1 playing X) to its end in `exchangeDir`.
// Nothing when `stop` was raised before the game was decided.
std::optional<GameRecord> PlayMatchGame(int game, int xEngine, const EngineSpec& x,
                                        const EngineSpec& o, const std::string& exchangeDir,
                                        const EngineTiming& timing, const std::atomic<bool>& stop);
