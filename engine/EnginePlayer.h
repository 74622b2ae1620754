#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/EngineRunner.h"
#include "game/Board.h"

namespace quintor::engine {

// One engine as a player of a game, whatever link it is reached through: asked for a move on a
// position, it answers (EngineAnswer), and it is told when its game is over. A game between two
// engines takes two players and needs to know nothing else of them.
//
// One player plays one game at a time; a player may play several games one after the other
// (GameOver separates them).
class EnginePlayer {
  public:
    virtual ~EnginePlayer() = default;

    // The move of the side placing `stone` on `board`. `moves` are the stones placed so far in
    // the order they were placed, X's first move first; `board` holds exactly them.
    virtual EngineAnswer Move(const game::Board& board, int stone,
                              const std::vector<game::CellPos>& moves) = 0;

    // The game is over (decided, failed or stopped). The next Move starts a new game.
    virtual void GameOver() {}

    // After a failed Move: the last lines its process wrote on standard error, as a part of a
    // reason ("; its standard error ended with: ..."); empty when it wrote none, or when they are
    // not kept.
    virtual std::string ErrorTail() const { return {}; }

    // The most memory the engine held at once in the game so far, in bytes, as far as known
    // (platform::ChildProcess::Memory); 0: not known. A line engine kept from game to game: since
    // its process started.
    virtual std::uint64_t PeakMemory() const { return 0; }

    // Hands each MESSAGE line the engine sends from now on (its text) to `onMessage`; null: no
    // more. Only an engine of the line protocol has such lines; the others ignore it.
    virtual void SetOnMessage(std::function<void(const std::string&)> onMessage) {
        (void)onMessage;
    }
};

// An engine reached through the exchange files: started once per move by an EngineRunner.
class FileEnginePlayer : public EnginePlayer {
  public:
    // `runner` runs the engine in its exchange directory; it must outlive the player. `log`: the
    // engine's log, which its standard error is appended to (kept within its cap after every
    // move); null: discarded. It must outlive the player. `arguments`: what the engine is started
    // with after its path.
    FileEnginePlayer(std::string path, EngineRunner& runner, EngineLog* log = nullptr,
                     std::vector<std::string> arguments = {})
        : m_path(std::move(path)), m_runner(runner), m_log(log), m_arguments(std::move(arguments)) {}

    EngineAnswer Move(const game::Board& board, int stone,
                      const std::vector<game::CellPos>&) override {
        EngineAnswer answer = m_runner.Run(m_path, board, stone,
                                           m_log != nullptr ? m_log->Path() : std::string(),
                                           m_arguments);
        if (m_log != nullptr) {
            m_log->Enforce();
        }
        m_peak = std::max(m_peak, answer.peakMemory);
        return answer;
    }

    void GameOver() override { m_peak = 0; }
    std::uint64_t PeakMemory() const override { return m_peak; }

  private:
    std::string m_path;
    EngineRunner& m_runner;
    EngineLog* m_log;
    std::vector<std::string> m_arguments;
    std::uint64_t m_peak = 0;  // the largest of this game's turns
};

}  // namespace quintor::engine
