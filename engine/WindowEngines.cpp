/*
 * Runs the engine players of a window's game, choosing for each between a lasting line process and
 * a file exchange per move. Prepare refills the line slots, StartLineEngines launches the filled
 * ones, and RunTurn hands the mover's turn to its line slot or, when that is null, to its file
 * runner. The wait indicator and tick are kept here as well as in the runners, because line
 * players are made anew for every game. One log, opened on first need, serves both line players
 * and LogFailure.
 */
#include "engine/WindowEngines.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/EngineAddress.h"
#include "engine/EngineTurn.h"
#include "engine/ExchangeDir.h"
#include "platform/FileSystem.h"
#include "platform/Sandbox.h"

namespace quintor::engine {

namespace {

// A line engine whose every move, with the start it may need, shows the wait indicator.
class WaitShownPlayer : public EnginePlayer {
  public:
    WaitShownPlayer(EnginePlayer& player, const std::function<void(bool)>& indicator)
        : m_player(player), m_indicator(indicator) {}

    EngineAnswer Move(const game::Board& board, int stone,
                      const std::vector<game::CellPos>& moves) override {
        Show(true);
        const EngineAnswer answer = m_player.Move(board, stone, moves);
        Show(false);
        return answer;
    }

  private:
    void Show(bool waiting) const {
        if (m_indicator) {
            m_indicator(waiting);
        }
    }

    EnginePlayer& m_player;
    // Refers to the caller's function without copying it, so the wrapper must not outlive it;
    // RunTurn keeps the wrapper only for one turn.
    const std::function<void(bool)>& m_indicator;
};

}  // namespace

namespace {

// Player `player`'s exchange directory in the window's `exchangeDir`; none without that.
std::string PlayerDir(const std::string& exchangeDir, int player) {
    return exchangeDir.empty() ? std::string() : ExchangeDir::PlayerDirPath(exchangeDir, player);
}

}  // namespace

WindowEngines::WindowEngines(const std::string& exchangeDir, EngineTiming timing)
    : m_exchangeDir(exchangeDir),
      m_files{EngineRunner(PlayerDir(exchangeDir, 0), timing),
              EngineRunner(PlayerDir(exchangeDir, 1), timing)} {}

void WindowEngines::SetWaitIndicator(std::function<void(bool waiting)> indicator) {
    for (EngineRunner& runner : m_files) {
        runner.SetWaitIndicator(indicator);
    }
    // Moved only after the loop, since each runner needs its own copy first.
    m_waitIndicator = std::move(indicator);
}

void WindowEngines::SetWhileWaiting(std::function<void()> tick, int intervalMs) {
    for (EngineRunner& runner : m_files) {
        runner.SetWhileWaiting(tick, intervalMs);
    }
    m_tick = std::move(tick);
    m_tickMs = intervalMs;
}

void WindowEngines::Prepare(const std::array<game::PlayerSlot, 2>& players) {
    for (std::size_t i = 0; i < players.size(); ++i) {
        m_files[i].NewGame();
        // Dropped for both players before the checks below, so a seat that changes to a person or
        // a file engine keeps no line player from the last game.
        m_line[i].reset();
        if (players[i].isEngine != 1 ||
            ParseEngineAddress(players[i].name).link != EngineLink::Line) {
            continue;
        }
        LineEngineSetup setup;
        // Any engine opponent counts here, a file engine too: the line engine of player 0 looks at
        // players[1].
        setup.gameType = players[1 - i].isEngine == 1 ? LineProtocol::kGameTypeEngine
                                                      : LineProtocol::kGameTypePerson;
        // The window shows nothing of an engine's standard error or its MESSAGE lines; its log
        // keeps them.
        m_line[i] = std::make_unique<LineEnginePlayer>(players[i].enginePath, m_exchangeDir,
                                                       LineTiming{m_lineMoveMs, 0}, Log(),
                                                       std::move(setup));
        // Line players take the tick only here, so a later SetWhileWaiting reaches them at the
        // next Prepare, but the file runners at once.
        m_line[i]->SetWhileWaiting(m_tick, m_tickMs);
    }
}

bool WindowEngines::StartLineEngines() {
    for (auto& line : m_line) {
        if (!line) {
            continue;
        }
        if (m_waitIndicator) {
            m_waitIndicator(true);
        }
        const TurnOutcome ready = line->StartGame();
        if (m_waitIndicator) {
            m_waitIndicator(false);
        }
        // The first failure stops the loop and ends both players' engines, so one already started
        // for player 0 is not left running when player 1's fails.
        if (ready != TurnOutcome::Answered) {
            End();
            return false;
        }
    }
    return true;
}

bool WindowEngines::ResolveAndStart(std::array<game::PlayerSlot, 2>& players,
                                    game::GameHost& host) {
    // Comes first because Prepare reads the names and engine paths that this resolves.
    if (!ResolveEngines(players, host)) {
        return false;
    }
    // In the sandbox a Windows engine's Wine prefix is made before the game, once per window.
    // Should it fail, the engine's start fails with the reason.
    for (const game::PlayerSlot& player : players) {
        if (player.isEngine == 1 && !m_exchangeDir.empty()) {
            (void)platform::Sandbox::Prepare(player.enginePath, m_exchangeDir);
        }
    }
    Prepare(players);
    if (!StartLineEngines()) {
        host.ShowMessage(game::IDS_LAUNCH_FAILED, {}, game::MsgButtons::Ok);
        return false;
    }
    return true;
}

TurnOutcome WindowEngines::RunTurn(game::GameFlow& flow) {
    if (LineEnginePlayer* line = m_line[flow.Current()].get()) {
        WaitShownPlayer player(*line, m_waitIndicator);
        return RunEngineTurn(flow, player);
    }
    return RunEngineTurn(flow, m_files[flow.Current()]);
}

EngineLog* WindowEngines::Log() {
    // An empty path does not use up the single try, but a failed open does: later calls then
    // return null without trying again.
    if (m_logTried || m_logPath.empty()) {
        return m_log.get();
    }
    m_logTried = true;
    const std::filesystem::path path = platform::FileSystem::NativePath(m_logPath);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // On failure, as for a missing file, file_size returns the largest value and passes the size
    // test, so the error must be tested after the call.
    if (std::filesystem::file_size(path, error) >= EngineLog::kDefaultMaxBytes && !error) {
        std::filesystem::remove(path, error);
    }
    if (auto opened = EngineLog::Open(m_logPath, EngineLog::kDefaultMaxBytes)) {
        m_log = std::move(*opened);
    }
    return m_log.get();
}

void WindowEngines::LogFailure(const game::PlayerSlot& mover, const game::GameOutcome& outcome) {
    // Filtered before Log() is called, so an ordinary ending does not create the log file. A
    // written line reads like [quintor: "name" (X) lost: timeout, cause].
    if (!game::IsFailure(outcome.end) || mover.isEngine != 1) {
        return;
    }
    if (EngineLog* log = Log()) {
        log->Write("[quintor: \"" + mover.name + "\" (" +
                   (mover.stone == game::CELL_X ? "X" : "O") +
                   ") lost: " + game::EndName(outcome.end) +
                   (outcome.cause.empty() ? std::string() : ", " + outcome.cause) + "]");
    }
}

// Can run more than once for the same players, as the destructor calls it too.
void WindowEngines::End() {
    for (auto& line : m_line) {
        if (line) {
            line->EndEngine();
        }
    }
}

}  // namespace quintor::engine
