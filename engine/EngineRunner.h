#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTiming.h"
#include "engine/TurnOutcome.h"
#include "game/Board.h"
#include "platform/ChildProcess.h"

namespace quintor::engine {

// The engine's side of one turn, without the game flow: readies the exchange directory, writes
// the exchange files into it, launches the engine there, waits for it (at most timing.waitMs; an
// engine still running then is killed with its whole process group and reaped), sleeps
// timing.settleMs, and reads the answer.
//
// One runner serves one engine player: its exchange directory is that player's alone. A directory
// found spoilt before a turn (ExchangeDir::Fault: its mode or owner, a link, a directory or a FIFO
// in place of an exchange file) is made afresh. When this runner's engine has had a turn in the
// game, the spoiling is its own: the first is a warning (EngineAnswer::warning) and the turn is
// played; a second ends the turn as ExchangeFailed before any launch. Before its first turn of a
// game (a window's directory that an engine of an earlier game left so) nobody is charged.
struct EngineAnswer {
    TurnOutcome outcome =
        TurnOutcome::BadAnswer;  // Answered, ExchangeFailed, LaunchFailed or BadAnswer
    int x = 0;
    int y = 0;
    bool timedOut = false;  // the engine was still running at the end of the wait
    long long wallMs = 0;   // from the launch to the end of the settle delay
    long long runMs = 0;    // from the launch to the end of the wait: the engine's own time
    // What is left of the engine's budget for the game after this move, its increment added; -1
    // when it plays with no budget.
    long long clockLeftMs = -1;
    // A line engine's first move of a game: what getting it ready took before the move was
    // asked for (START or RESTART, then the game's INFO); in neither time above. 0 otherwise.
    long long startMs = 0;
    // Why the turn failed, in words (the OS error of a failed start, the answer, the time, how
    // the engine ended); empty when it did not fail.
    std::string reason;
    platform::ChildProcess::ExitStatus
        exit;  // how the engine ended; Unknown when killed at the time-out
    // Processes of the engine's group still alive when it ended (see SetCountLeftovers); they
    // are killed with the group all the same.
    int leftoverProcesses = 0;
    // The most memory the engine's process held at once in this turn, in bytes, as far as known
    // (platform::ChildProcess::Memory); 0: not known. File engines only: a line engine's is its
    // player's (EnginePlayer::PeakMemory).
    std::uint64_t peakMemory = 0;
    // What the engine is warned of, in words, for its record; empty when nothing: the exchange
    // directory it had left spoilt after its last turn, which was made afresh for this one.
    std::string warning;
};

class EngineRunner {
  public:
    // @param exchangeDir the private exchange directory, ending with a path separator; empty:
    // there is none, and every turn fails as ExchangeFailed
    explicit EngineRunner(std::string exchangeDir, EngineTiming timing = {});

    // Called with true just before the wait begins and with false after the settle delay.
    void SetWaitIndicator(std::function<void(bool waiting)> indicator) {
        m_waitIndicator = std::move(indicator);
    }

    // Called every `intervalMs` or so while the engine runs (never after the wait has ended), for
    // a window to let its repaints happen meanwhile.
    void SetWhileWaiting(std::function<void()> tick, int intervalMs) {
        m_whileWaiting = std::move(tick);
        m_tickMs = intervalMs;
    }

    // Runs the engine at enginePath once for the player placing `stone` on `board`, with
    // `arguments` after its path; its standard error is appended to `errorLog` (created when
    // missing), or discarded when that is empty.
    EngineAnswer Run(const std::string& enginePath, const game::Board& board, int stone,
                     const std::string& errorLog = {},
                     const std::vector<std::string>& arguments = {});

    // A new game begins: the turns and spoilings counted so far belong to the last one.
    void NewGame() {
        m_turns = 0;
        m_spoilings = 0;
    }

    // Holds every run of the engine to `bytes` of memory, everything it starts included (0: no
    // limit): one that goes over it loses the turn as OverMemory.
    void SetMemoryLimit(std::uint64_t bytes) { m_memoryLimit = bytes; }

    // Whether Run counts the processes an engine leaves running when it ends
    // (EngineAnswer::leftoverProcesses). Off by default: counting reads the process table.
    void SetCountLeftovers(bool count) { m_countLeftovers = count; }

    // The CPUs the engine runs on from the next turn on (ChildProcess::Streams::cpus); empty:
    // wherever the system puts it.
    void SetCpus(std::vector<int> cpus) { m_cpus = std::move(cpus); }

    const std::string& ExchangeDir() const { return m_exchangeDir; }
    const EngineTiming& Timing() const { return m_timing; }

  private:
    // Waits for `engine` at most m_timing.waitMs from `start`, ticking m_whileWaiting meanwhile.
    // True if it ended.
    bool Wait(platform::ChildProcess& engine, long long start) const;
    // Makes a spoilt exchange directory afresh and charges the spoiling (see the class). False
    // when the turn ends here; `answer` then says why.
    bool ReadyDir(EngineAnswer& answer);

    std::string m_exchangeDir;
    EngineTiming m_timing;
    std::function<void(bool)> m_waitIndicator;
    std::function<void()> m_whileWaiting;
    int m_tickMs = 0;
    bool m_countLeftovers = false;
    std::vector<int> m_cpus;
    std::uint64_t m_memoryLimit = 0;
    int m_turns = 0;      // in this game, this one included once it has begun
    int m_spoilings = 0;  // charged to this runner's engine in this game
};

}  // namespace quintor::engine
