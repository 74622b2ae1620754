/*
 * Plays game after game through one engine process and keeps the clock of each game. When
 * m_newGame is set, Move first has StartGame launch or restart the process and send the limits;
 * then it asks for the move and books the time used. GameOver and EndEngine set the flag again,
 * and the start itself waits for the next Move or StartGame. BeginGame resets the clock and
 * m_known, the count of moves the engine has seen, which decides between a short and a full
 * request.
 */
#include "engine/LineEnginePlayer.h"

#include <algorithm>

#include "engine/ExchangeDir.h"
#include "engine/FailureReason.h"
#include "platform/FileSystem.h"
#include "platform/System.h"

namespace quintor::engine {

LineEnginePlayer::LineEnginePlayer(std::string path, std::string parent, LineTiming timing,
                                   EngineLog* log, LineEngineSetup setup, game::Rules rules)
    : m_parent(std::move(parent)),
      m_timing(timing),
      m_workDir(std::move(setup.workDir)),
      m_infoLines(SetupInfo(setup)),
      m_gameType(setup.gameType),
      m_boardEveryMove(setup.boardEveryMove),
      m_memoryLimit(setup.memoryLimit),
      m_rules(rules),
      m_engine(std::move(path), log, std::move(setup.arguments)) {
    // Moved out only now, after SetupInfo has read the folder for m_infoLines; an earlier move
    // could leave INFO folder out.
    m_engine.SetFolder(std::move(setup.folder));
    m_engine.SetMemoryLimit(m_memoryLimit);
}

LineEnginePlayer::~LineEnginePlayer() {
    // The process goes first, since it may still be using the two directories removed below. A
    // working directory named by the setup never gets into m_dir, so it stays.
    m_engine.End(kLineEndGraceMs);
    for (const std::string& dir : {m_dir, m_errorDir}) {
        if (!dir.empty()) {
            platform::FileSystem::RemoveDir(dir);
        }
    }
}

std::string LineEnginePlayer::GameInfo(const LineTiming& timing, game::Rule rule, int gameType,
                                       std::uint64_t maxMemory) {
    return LineProtocol::Info(LineProtocol::kTimeoutTurn, timing.moveMs) +
           LineProtocol::Info(LineProtocol::kTimeoutMatch, timing.gameMs) +
           LineProtocol::Info(LineProtocol::kMaxMemory, std::to_string(maxMemory)) +
           LineProtocol::Info(LineProtocol::kGameType, gameType) +
           LineProtocol::Info(LineProtocol::kRule, game::ProtocolRule(rule));
}

std::string LineEnginePlayer::SetupInfo(const LineEngineSetup& setup) {
    std::string lines;
    if (!setup.folder.empty()) {
        lines += LineProtocol::Info(LineProtocol::kFolder, setup.folder);
    }
    for (const auto& [key, value] : setup.info) {
        lines += LineProtocol::Info(key, value);
    }
    return lines;
}

quintor::Result<void> LineEnginePlayer::Launch() {
    if (m_engine.Running() && m_engine.Restart(m_timing.startMs).ack == LineEngine::Ack::Refused) {
        m_engine.End(kLineEndGraceMs);  // it cannot start a new game itself: a new process
    }
    // Asked again because a refusal has just ended the process. A restarted one leaves here
    // without m_firstMove being set, so the extra margin goes to new processes alone.
    if (m_engine.Running()) {
        return quintor::Success();
    }
    if (m_dir.empty() && m_workDir.empty()) {
        quintor::Result<std::string> dir = ExchangeDir::MakeGameDir(m_parent);
        if (!dir) {
            return dir.Failure();
        }
        m_dir = std::move(*dir);
    }
    // Without this directory the launch still goes on, only without the caught errors; m_errorDir
    // stays empty, so the next start of a process tries again.
    if (m_errorDir.empty()) {
        // Apart from the working directory, which the engine may share or list.
        if (quintor::Result<std::string> dir = ExchangeDir::MakeGameDir(m_parent)) {
            m_errorDir = std::move(*dir);
            m_engine.CatchErrors(m_errorDir + "stderr.txt");
        }
    }
    const LineEngine::AckReply started =
        m_engine.Start(m_workDir.empty() ? m_dir : m_workDir, m_timing.startMs, m_rules.size);
    if (started.ack != LineEngine::Ack::Ok) {
        return quintor::Fail(started.reason);
    }
    m_firstMove = true;
    return quintor::Success();
}

quintor::Result<void> LineEnginePlayer::BeginGame() {
    m_known = 0;
    m_usedMs = 0;
    m_leftMs = m_timing.gameMs;
    m_engine.ForgetPeak();
    if (!m_engine.Send(GameInfo(m_timing, m_rules.rule, m_gameType, m_memoryLimit) + m_infoLines)) {
        return quintor::Fail("the engine no longer reads");
    }
    return quintor::Success();
}

std::string LineEnginePlayer::Request(int stone, const std::vector<game::CellPos>& moves) const {
    if (moves.empty()) {
        return LineProtocol::Command(LineProtocol::kBegin);
    }
    // Only the counts are compared, so the moves before the last must be those the engine has
    // seen. After BEGIN m_known is 1, and two moves give TURN; a game opened with four moves meets
    // m_known 0 and gives BOARD.
    if (moves.size() == m_known + 1 && !m_boardEveryMove) {
        return LineProtocol::Turn(moves.back());
    }
    return LineProtocol::Board(moves, stone);
}

TurnOutcome LineEnginePlayer::StartGame() {
    if (!m_newGame) {
        return TurnOutcome::Answered;
    }
    if (const quintor::Result<void> launched = Launch(); !launched) {
        m_startFailure = launched.Message();
        return TurnOutcome::LaunchFailed;
    }
    if (const quintor::Result<void> begun = BeginGame(); !begun) {
        m_startFailure = begun.Message();
        return TurnOutcome::BadAnswer;  // the next move starts the game again
    }
    m_newGame = false;
    return TurnOutcome::Answered;
}

void LineEnginePlayer::SetCpus(const std::vector<int>& cpus) {
    // An unchanged set returns early, as going on would cost a running engine its process.
    if (cpus == m_engine.Cpus()) {
        return;
    }
    if (m_engine.Running()) {
        EndEngine();
    }
    m_engine.SetCpus(cpus);
}

void LineEnginePlayer::EndEngine() {
    m_engine.End(kLineEndGraceMs);
    // Makes the next Move start over with m_known at 0, so an engine ended mid-game is given the
    // whole position again.
    m_newGame = true;
}

EngineAnswer LineEnginePlayer::Move(const game::Board&, int stone,
                                    const std::vector<game::CellPos>& moves) {
    EngineAnswer answer;
    const long long startedAt = platform::System::MonotonicMs();
    // Read before StartGame, which clears the flag; later moves of the game report a start time of
    // 0.
    const bool starting = m_newGame;
    if (const TurnOutcome ready = StartGame(); ready != TurnOutcome::Answered) {
        answer.outcome = ready;
        answer.reason = m_startFailure;
        answer.startMs = platform::System::MonotonicMs() - startedAt;
        return answer;
    }
    const long long startMs = starting ? platform::System::MonotonicMs() - startedAt : 0;
    int limit = m_timing.moveMs;
    bool budgetBound = false;  // what is left of the budget is the tighter limit
    long long left = LineProtocol::kNoBudgetLeftMs;
    if (m_timing.gameMs > 0) {
        left = m_leftMs;
        // With 5000 ms a move and 1200 ms left, the limit becomes 1200 and a timeout is put down
        // to the budget; on a tie it is put down to the move limit. The cast fits because left is
        // below an int here.
        if (left < limit) {
            limit = static_cast<int>(left);
            budgetBound = true;
        }
    }
    const int margin = m_timing.marginMs + (m_firstMove ? kFirstMoveExtraMs : 0);
    m_firstMove = false;
    answer = m_engine.Ask(Request(stone, moves), limit, margin, left).answer;
    // Set after Ask, whose answer replaces the whole struct.
    answer.startMs = startMs;
    m_usedMs += answer.runMs;
    m_known = moves.size() + 1;
    if (m_timing.gameMs > 0) {
        // An answer within the margin past the budget leaves nothing, not less.
        m_leftMs = std::max(0LL, m_leftMs - answer.runMs);
        // Added after the cut at zero: with 1000 ms left, a run of 1030 and an increment of 500,
        // the clock shows 500, not 470. A failed move earns no increment.
        if (answer.outcome == TurnOutcome::Answered) {
            m_leftMs += m_timing.incMs;
        }
        answer.clockLeftMs = m_leftMs;
        if (answer.outcome == TurnOutcome::TimedOut && budgetBound) {
            answer.reason = FailureReason::BudgetSpent(m_timing.gameMs, m_timing.incMs, m_usedMs,
                                                       static_cast<int>(moves.size()) + 1) +
                            "; " + answer.reason;
        }
    }
    return answer;
}

}  // namespace quintor::engine
