#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Result.h"
#include "engine/EngineLog.h"
#include "engine/EnginePlayer.h"
#include "engine/EngineTiming.h"
#include "engine/LineEngine.h"
#include "game/Rules.h"

namespace quintor::engine {

// What a line engine is given besides its path and its limits.
struct LineEngineSetup {
    std::vector<std::string> arguments;  // what the process is started with after its path
    // Its working directory, an existing one used as it is: never made, emptied or removed, and
    // shared by its processes of games played at once. Empty: a private directory of its own.
    std::string workDir;
    // A folder of its own that outlasts its processes, for files it keeps from game to game: an
    // existing one, sent as INFO folder after the game's own INFO lines and writable in the
    // sandbox too. Empty: none is sent.
    std::string folder;
    // Sent as "INFO key value" at the start of every game, after the game's own INFO lines and
    // the folder (so a key of those given here again has the last word), in this order.
    std::vector<std::pair<std::string, std::string>> info;
    // Every move after the first of a game comes as the whole position (BOARD), never as the
    // opponent's move alone (TURN), for engines that take the one better than the other.
    bool boardEveryMove = false;
    // The most memory the engine and everything it starts may hold, in bytes, sent as INFO
    // max_memory and kept (LineEngine::SetMemoryLimit); 0: no limit.
    std::uint64_t memoryLimit = 0;
    // Sent as INFO game_type: whom it plays against, an engine or (in a window) a person.
    int gameType = LineProtocol::kGameTypeEngine;
};

// An engine reached through the line protocol: one process for game after game. The process is
// started at the first move (START with the board's size, then OK within timing.startMs), given
// its limits by INFO at the start of every game, and asked for each move with INFO time_left (what
// is left of the game's budget; without one kNoBudgetLeftMs), then BEGIN (empty board), TURN (the
// opponent's move, when it knows the rest, unless the setup asks for BOARD every move) or BOARD
// (any other position). The first move's
// answer says how long the start took (EngineAnswer::startMs), apart from the move's own time.
// Between games RESTART; an engine that answers it with UNKNOWN or ERROR is ended and started
// again. A move may take the limit and the margin (timing.marginMs); the first move of a new
// process kFirstMoveExtraMs more. An engine that fails a move has been killed; the next game starts
// it again. It runs in a private working directory of its own, made inside `parent` and removed
// with the player, unless `setup` names one; the player ends the engine (END, then the grace
// period, then the kill).
class LineEnginePlayer : public EnginePlayer {
  public:
    // `rules`: the rule and the board of every game (START with the size, INFO rule).
    LineEnginePlayer(std::string path, std::string parent, LineTiming timing, EngineLog* log,
                     LineEngineSetup setup = {}, game::Rules rules = {});
    ~LineEnginePlayer() override;
    LineEnginePlayer(const LineEnginePlayer&) = delete;
    LineEnginePlayer& operator=(const LineEnginePlayer&) = delete;

    EngineAnswer Move(const game::Board& board, int stone,
                      const std::vector<game::CellPos>& moves) override;
    // The engine stays for the next game; what it started that left its process group ends.
    void GameOver() override {
        m_newGame = true;
        m_engine.EndEscaped();
    }
    std::string ErrorTail() const override { return m_engine.LastErrors(); }
    std::uint64_t PeakMemory() const override { return m_engine.PeakMemory(); }
    void SetOnMessage(std::function<void(const std::string&)> onMessage) override {
        m_engine.SetOnMessage(std::move(onMessage));
    }

    // Gets the engine ready for a new game now (started or restarted, then the game's INFO), as
    // the first Move of a game otherwise does: Answered when it is ready (or already was),
    // LaunchFailed when it could not be started, BadAnswer when it no longer reads.
    TurnOutcome StartGame();

    // Ends the engine now (END, the grace period, then the kill of its group), as when its game
    // is stopped from outside; the next Move starts a new process.
    void EndEngine();

    // Called every `intervalMs` or so while the engine is awaited (LineEngine::SetWhileWaiting).
    void SetWhileWaiting(std::function<void()> tick, int intervalMs) {
        m_engine.SetWhileWaiting(std::move(tick), intervalMs);
    }

    // The CPUs the engine runs on from its next game on (ChildProcess::Streams::cpus); empty:
    // wherever the system puts it. A running engine on other CPUs is ended, and the next game
    // starts a new process on these.
    void SetCpus(const std::vector<int>& cpus);

    // Logs every line of the protocol (see LineEngine::SetProtocolLog).
    void SetProtocolLog(bool on) { m_engine.SetProtocolLog(on); }

    // The INFO lines sent at the start of every game under `rule` against an opponent of
    // `gameType` with a memory limit of `maxMemory` bytes (0: none; the setup's follow them).
    static std::string GameInfo(const LineTiming& timing, game::Rule rule = game::Rule::Freestyle,
                                int gameType = LineProtocol::kGameTypeEngine,
                                std::uint64_t maxMemory = 0);
    // The setup's INFO lines: INFO folder when it has one, then "INFO key value" for each pair,
    // in order.
    static std::string SetupInfo(const LineEngineSetup& setup);

  private:
    // Gets a process ready for a new game: the running one restarted, or a new one started
    // (LaunchFailed, with the start error, when that fails).
    quintor::Result<void> Launch();
    // Tells the ready process the limits of the new game.
    quintor::Result<void> BeginGame();
    // The commands that ask for the move of `stone` after `moves`.
    std::string Request(int stone, const std::vector<game::CellPos>& moves) const;

    std::string m_parent;
    std::string m_dir;  // the private working directory; empty until made (or with the setup's)
    std::string m_errorDir;  // a private directory for its standard error; empty until made
    LineTiming m_timing;
    std::string m_workDir;    // the setup's working directory; empty: m_dir
    std::string m_infoLines;  // the setup's INFO lines
    int m_gameType;
    bool m_boardEveryMove;
    std::uint64_t m_memoryLimit;
    game::Rules m_rules;
    LineEngine m_engine;
    bool m_newGame = true;
    bool m_firstMove = false;    // the next move is the first of a new process
    std::string m_startFailure;  // why the last StartGame failed, in words (for its Move)
    std::size_t m_known = 0;     // moves of this game the engine knows of
    long long m_usedMs = 0;      // its time in this game
    long long m_leftMs = 0;      // what is left of its budget in this game, increments added
};

}  // namespace quintor::engine
