#include "engine/LineEngine.h"

#include "platform/System.h"

namespace quintor::engine {

namespace {

// A line longer than this without its end is not waited for any further: no answer is that long.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

}  // namespace

LineEngine::LineEngine(std::string path, EngineLog* log) : m_path(std::move(path)), m_log(log) {}

LineEngine::Ack LineEngine::Start(const std::string& workDir, int waitMs, int boardSize) {
    Kill();
    m_lines = {};
    m_exit = {};
    platform::ChildProcess::Streams streams;
    streams.pipes = true;
    if (m_log != nullptr) {
        streams.errorLog = m_log->Path();
    }
    m_child = platform::ChildProcess::Start(m_path, workDir, streams);
    m_startError = m_child.StartError();
    if (!m_child.Started()) {
        return Ack::Failed;
    }
    if (!Send(LineProtocol::Command(LineProtocol::StartGame(boardSize)))) {
        Kill();
        return Ack::Failed;
    }
    const Ack ack = AwaitOk(platform::System::MonotonicMs() + waitMs);
    if (ack != Ack::Ok) {
        Kill();
    }
    return ack;
}

LineEngine::Ack LineEngine::Restart(int waitMs) {
    if (!Send(LineProtocol::Command(LineProtocol::kRestart))) {
        Kill();
        return Ack::Failed;
    }
    return AwaitOk(platform::System::MonotonicMs() + waitMs);
}

LineEngine::Ack LineEngine::AwaitOk(long long deadline) {
    std::string line;
    if (NextLine(deadline, line) != Wait::Line) {
        Kill();
        return Ack::Failed;
    }
    const LineProtocol::Reply reply = LineProtocol::ParseReply(line);
    if (reply.kind == LineProtocol::ReplyKind::Ok) {
        return Ack::Ok;
    }
    if (reply.kind == LineProtocol::ReplyKind::Error ||
        reply.kind == LineProtocol::ReplyKind::Unknown) {
        m_refusal = reply.text;
        return Ack::Refused;
    }
    m_lastLine = line;
    Kill();
    return Ack::Failed;
}

bool LineEngine::Send(const std::string& commands) {
    // The pipe holds far more than any command; an engine that does not read stalls only itself.
    return m_child.Write(commands, 1000);
}

EngineAnswer LineEngine::Ask(const std::string& commands, int waitMs) {
    EngineAnswer answer;
    const long long start = platform::System::MonotonicMs();
    std::string line;
    Wait wait = Wait::Closed;
    if (Send(commands)) {
        wait = NextLine(start + waitMs, line);
    }
    answer.runMs = answer.wallMs = platform::System::MonotonicMs() - start;
    m_answerLine.clear();
    if (wait == Wait::Line) {
        m_answerLine = line;
        const LineProtocol::Reply reply = LineProtocol::ParseReply(line);
        if (reply.kind == LineProtocol::ReplyKind::Move) {
            answer.outcome = TurnOutcome::Answered;
            answer.x = reply.x;
            answer.y = reply.y;
            return answer;
        }
        m_lastLine = line;
        answer.outcome = TurnOutcome::BadAnswer;
    } else if (wait == Wait::TimedOut) {
        answer.outcome = TurnOutcome::TimedOut;
        answer.timedOut = true;
    } else {
        answer.outcome = TurnOutcome::Crashed;
        // A crashed engine has ended or is about to; its status is taken if it comes soon.
        m_child.WaitFor(100);
        m_exit = answer.exit = m_child.Status();
    }
    Kill();
    return answer;
}

quintor::Result<std::string> LineEngine::About(int waitMs) {
    std::string line;
    if (!Send(LineProtocol::Command(LineProtocol::kAbout)) ||
        NextLine(platform::System::MonotonicMs() + waitMs, line) != Wait::Line) {
        Kill();
        return quintor::Fail("no line to ABOUT");
    }
    if (!LineProtocol::ParseAbout(line)) {
        m_lastLine = line;
        Kill();
        return quintor::Fail("the answer to ABOUT is not key=\"value\" pairs");
    }
    return line;
}

bool LineEngine::End(int graceMs) {
    if (!Running()) {
        return false;
    }
    Send(LineProtocol::Command(LineProtocol::kEnd));
    // Its input ends as well, for an engine that waits for the end of its input.
    m_child.CloseInput();
    const bool exited = m_child.WaitFor(graceMs);
    if (exited) {
        m_exit = m_child.Status();
        m_leftovers = m_child.LiveGroupMembers();
    }
    // Drains what it wrote on the way out into the log.
    std::string line;
    NextLine(platform::System::MonotonicMs(), line);
    Kill();
    return exited;
}

void LineEngine::Kill() {
    m_child.Finish();
}

LineEngine::Wait LineEngine::NextLine(long long deadline, std::string& line) {
    m_logged = 0;
    for (;;) {
        while (m_lines.Next(line)) {
            const LineProtocol::Reply reply = LineProtocol::ParseReply(line);
            if (reply.kind == LineProtocol::ReplyKind::Message ||
                reply.kind == LineProtocol::ReplyKind::Debug) {
                ++m_logged;
                if (m_log != nullptr) {
                    m_log->Write(line);
                }
            } else if (!line.empty()) {
                return Wait::Line;
            }
        }
        if (m_lines.Pending() > kMaxLineBytes) {
            line = "(a line of over 64 KiB)";
            return Wait::Line;
        }
        std::string bytes;
        const long long left = deadline - platform::System::MonotonicMs();
        switch (m_child.Read(bytes, left > 0 ? static_cast<int>(left) : 0)) {
            case platform::ChildProcess::ReadResult::Data:
                m_lines.Feed(bytes);
                break;
            case platform::ChildProcess::ReadResult::TimedOut:
                return Wait::TimedOut;
            case platform::ChildProcess::ReadResult::Closed:
                return Wait::Closed;
        }
    }
}

}  // namespace quintor::engine
