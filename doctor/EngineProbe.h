#pragma once

#include <string>
#include <vector>

#include "cmdline/EngineOperand.h"
#include "cmdline/EngineSettings.h"
#include "engine/EngineRunner.h"
#include "engine/LineEngine.h"
#include "game/Board.h"
#include "game/Rules.h"
#include "platform/Descendants.h"

namespace quintor::doctor {

// What one run of an engine showed, beyond its answer.
struct ProbeRun {
    engine::EngineAnswer answer;
    bool setUp = true;          // false: no fresh exchange directory could be made
    bool legal = false;         // the answer was read and names an empty cell on the board
    std::string moveBytes;      // the start of the move file afterwards (kMoveBytesShown)
    long long moveSize = -1;    // its size; -1 when it could not be read
    bool boardChanged = false;  // the board file is not as written (changed, gone, replaced)
    bool dirOpened = false;     // the exchange directory is no longer private
    bool modesChanged = false;  // an exchange file its owner may no longer read or write
    std::vector<std::string> otherFiles;  // names the engine added to the exchange directory
    bool line = false;  // a line engine's run: no exchange files, its answer line in moveBytes
    // A line engine that started but did not take START: what it did instead (empty otherwise).
    std::string startFailure;
    // The doctor ended it: at the time limit, after an answer that failed, or still running after
    // END and its grace period. Its exit status is then not its own.
    bool killed = false;
    // Processes it started that had left its process group, seen after its answer (line engines).
    std::vector<platform::Descendants::Process> escaped;

    // True when the engine was started (a run that could not start shows nothing else).
    bool Started() const { return setUp && answer.outcome != engine::TurnOutcome::LaunchFailed; }
};

// Runs an engine through the real engine link, each time in a fresh private exchange directory
// inside `exchangeParent`, and inspects what the run left there before removing it. A line
// engine is started for each run (START with the board's size, the limits by INFO), shown the
// position (INFO time_left, then BEGIN on the empty board, else BOARD with the stones in a
// playable order from black) and ended (END); its answer line stands for the move file's bytes, and
// its exit after END for its exit status.
class EngineProbe {
  public:
    static constexpr std::size_t kMoveBytesShown = 64;

    // What a line engine is told besides the game's INFO lines, as the match runner tells it:
    // a folder of its own (an existing one; empty: none) and its search limits.
    struct LineKeys {
        std::string folder;
        cmdline::SearchLimits limits;
    };

    // `rules`: the rule and the board a line engine is told at its start (START, INFO rule); the
    // positions shown are on that board.
    EngineProbe(std::string enginePath, std::string exchangeParent, engine::EngineTiming timing,
                cmdline::EngineLink link = cmdline::EngineLink::Files, game::Rules rules = {},
                LineKeys keys = {});

    ProbeRun Run(const game::Board& board, int stone) const;

    // For a line engine, in a fresh private directory: the finding of HeldOutput::Find when it
    // holds its output back in a buffer; empty otherwise, and always for the file protocol.
    std::string HeldBack() const;
    // How long a line engine has to answer START: the limit and the margin.
    int StartWaitMs() const;

    // Every run from now on is held to `bytes` of memory (0: no limit; see
    // engine::EngineRunner::SetMemoryLimit and LineEngine::SetMemoryLimit).
    void SetMemoryLimit(std::uint64_t bytes) { m_memoryLimit = bytes; }
    std::uint64_t MemoryLimit() const { return m_memoryLimit; }

    const engine::EngineTiming& Timing() const { return m_timing; }
    cmdline::EngineLink Link() const { return m_link; }
    const game::Rules& Rules() const { return m_rules; }
    const std::string& EnginePath() const { return m_enginePath; }
    const std::string& ExchangeParent() const { return m_exchangeParent; }
    // The INFO lines a line engine is sent at the start of every session: the game's, with the
    // limit per move `limitMs` and the memory limit, then its folder and its search limits.
    std::string GameInfo(int limitMs) const;
    // Gives `engine`, made for this probe's engine, what it needs before its start (its folder,
    // writable in the sandbox too, and the memory limit).
    void Equip(engine::LineEngine& engine) const {
        engine.SetFolder(m_keys.folder);
        engine.SetMemoryLimit(m_memoryLimit);
    }

  private:
    void RunLine(const std::string& dir, const game::Board& board, int stone, ProbeRun& run) const;
    void Inspect(const std::string& dir, const game::Board& board, ProbeRun& run) const;
    void InspectDir(const std::string& dir, ProbeRun& run) const;

    std::string m_enginePath;
    std::string m_exchangeParent;
    engine::EngineTiming m_timing;
    cmdline::EngineLink m_link;
    game::Rules m_rules;
    LineKeys m_keys;
    std::uint64_t m_memoryLimit = 0;
};

}  // namespace quintor::doctor
