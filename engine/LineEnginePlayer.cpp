#include "engine/LineEnginePlayer.h"

#include <algorithm>

#include "engine/ExchangeDir.h"
#include "platform/FileSystem.h"

namespace quintor::engine {

LineEnginePlayer::LineEnginePlayer(std::string path, std::string parent, LineTiming timing,
                                   EngineLog* log, game::Rules rules)
    : m_parent(std::move(parent)),
      m_timing(timing),
      m_rules(rules),
      m_engine(std::move(path), log) {}

LineEnginePlayer::~LineEnginePlayer() {
    m_engine.End(kLineEndGraceMs);
    if (!m_dir.empty()) {
        platform::FileSystem::RemoveDir(m_dir);
    }
}

std::string LineEnginePlayer::GameInfo(const LineTiming& timing, game::Rule rule) {
    return LineProtocol::Info(LineProtocol::kTimeoutTurn, timing.moveMs) +
           LineProtocol::Info(LineProtocol::kTimeoutMatch, timing.gameMs) +
           LineProtocol::Info(LineProtocol::kMaxMemory, 0) +
           LineProtocol::Info(LineProtocol::kGameType, 1) +
           LineProtocol::Info(LineProtocol::kRule, game::ProtocolRule(rule));
}

quintor::Result<void> LineEnginePlayer::Launch() {
    const int waitMs = m_timing.moveMs + LineToleranceMs(m_timing.moveMs);
    if (m_engine.Running()) {
        const LineEngine::Ack ack = m_engine.Restart(waitMs);
        if (ack == LineEngine::Ack::Refused) {
            m_engine.End(kLineEndGraceMs);  // it cannot start a new game itself: a new process
        }
    }
    if (m_engine.Running()) {
        return quintor::Success();
    }
    if (m_dir.empty()) {
        quintor::Result<std::string> dir = ExchangeDir::MakeGameDir(m_parent);
        if (!dir) {
            return dir.Failure();
        }
        m_dir = std::move(*dir);
    }
    if (m_engine.Start(m_dir, waitMs, m_rules.size) != LineEngine::Ack::Ok) {
        return quintor::Fail("the engine did not start");
    }
    return quintor::Success();
}

quintor::Result<void> LineEnginePlayer::BeginGame() {
    m_known = 0;
    m_usedMs = 0;
    if (!m_engine.Send(GameInfo(m_timing, m_rules.rule))) {
        return quintor::Fail("the engine no longer reads");
    }
    return quintor::Success();
}

std::string LineEnginePlayer::Request(int stone, const std::vector<game::CellPos>& moves) const {
    if (moves.empty()) {
        return LineProtocol::Command(LineProtocol::kBegin);
    }
    if (moves.size() == m_known + 1) {
        return LineProtocol::Turn(moves.back());
    }
    return LineProtocol::Board(moves, stone);
}

EngineAnswer LineEnginePlayer::Move(const game::Board&, int stone,
                                    const std::vector<game::CellPos>& moves) {
    EngineAnswer answer;
    if (m_newGame) {
        if (!Launch()) {
            answer.outcome = TurnOutcome::LaunchFailed;
            answer.startError = m_engine.StartError();
            return answer;
        }
        if (!BeginGame()) {
            return answer;  // a bad answer: the next move starts the game again
        }
        m_newGame = false;
    }
    int limit = m_timing.moveMs;
    std::string commands;
    if (m_timing.gameMs > 0) {
        const long long left = std::max(0LL, m_timing.gameMs - m_usedMs);
        commands = LineProtocol::Info(LineProtocol::kTimeLeft, left);
        limit = static_cast<int>(std::min<long long>(limit, left));
    }
    commands += Request(stone, moves);
    answer = m_engine.Ask(commands, limit + LineToleranceMs(limit));
    m_usedMs += answer.runMs;
    m_known = moves.size() + 1;
    return answer;
}

}  // namespace quintor::engine
