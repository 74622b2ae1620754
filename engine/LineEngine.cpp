#include "engine/LineEngine.h"

#include "engine/FailureReason.h"
#include "platform/System.h"

namespace quintor::engine {

namespace {

// Of a line that is no answer (MESSAGE, DEBUG, a rejection), the log keeps this much.
constexpr std::size_t kLoggedPrefix = 1024;

// `line` as the log keeps it: a long one cut to its prefix, and the cut said.
std::string LogText(const std::string& line, bool cut) {
    if (!cut && line.size() <= kLoggedPrefix) {
        return line;
    }
    return line.substr(0, kLoggedPrefix) + " [cut: the line was longer than " +
           std::to_string(cut ? LineProtocol::LineSplitter::kDefaultMaxLine : line.size()) +
           " bytes]";
}

// The first line of `commands` without its line end, for reasons (the command an answer was
// awaited to).
std::string_view FirstLine(std::string_view commands) {
    std::string_view line = commands.substr(0, commands.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

LineEngine::LineEngine(std::string path, EngineLog* log, std::vector<std::string> arguments)
    : m_path(std::move(path)), m_log(log), m_arguments(std::move(arguments)) {}

LineEngine::Ack LineEngine::Start(const std::string& workDir, int waitMs, int boardSize,
                                  std::string_view lineEnd) {
    Kill();
    m_lines = LineProtocol::LineSplitter();
    m_exit = {};
    m_heard = false;
    m_outstanding.clear();
    platform::ChildProcess::Streams streams;
    streams.pipes = true;
    streams.arguments = m_arguments;
    if (m_errors) {
        m_errors->Restart();
        streams.errorLog = m_errors->Path();
    } else if (m_log != nullptr) {
        streams.errorLog = m_log->Path();
    }
    quintor::Result<platform::ChildProcess> started =
        platform::ChildProcess::Start(m_path, workDir, streams);
    if (!started) {
        m_reason = started.Message();
        return Ack::NotStarted;
    }
    m_child = std::move(started).Value();
    m_startedAt = platform::System::MonotonicMs();
    const std::string start = LineProtocol::StartGame(boardSize) + std::string(lineEnd);
    if (!Send(start)) {
        m_reason = "it does not read its standard input";
        Kill();
        return Ack::Failed;
    }
    const Ack ack = AwaitOk(platform::System::MonotonicMs() + waitMs, start);
    if (ack != Ack::Ok) {
        Kill();
    }
    return ack;
}

LineEngine::Ack LineEngine::Restart(int waitMs) {
    const std::string restart = LineProtocol::Command(LineProtocol::kRestart);
    if (!Send(restart)) {
        m_reason = "it no longer reads its standard input";
        Kill();
        return Ack::Failed;
    }
    return AwaitOk(platform::System::MonotonicMs() + waitMs, restart);
}

LineEngine::Ack LineEngine::AwaitOk(long long deadline, const std::string& command) {
    const long long start = platform::System::MonotonicMs();
    std::string line;
    if (const Wait wait = NextLine(deadline, line); wait != Wait::Line) {
        m_reason = NoAnswerReason(command, wait, deadline - start);
        Kill();
        return Ack::Failed;
    }
    const LineProtocol::Reply reply = LineProtocol::ParseReply(line);
    if (reply.kind == LineProtocol::ReplyKind::Ok) {
        return Ack::Ok;
    }
    m_reason = std::string(FirstLine(command)) + " " + FailureReason::BadAnswer(line);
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
    for (std::size_t at = 0; at < commands.size();) {
        const std::size_t end = commands.find('\n', at);
        const std::string_view line =
            std::string_view(commands).substr(at, end == std::string::npos ? end : end - at);
        LogLine('>', line);
        if (line.size() > LineProtocol::kInfo.size() &&
            line.substr(0, LineProtocol::kInfo.size()) == LineProtocol::kInfo &&
            line[LineProtocol::kInfo.size()] == ' ') {
            m_outstanding.emplace_back(line);
        }
        at = end == std::string::npos ? commands.size() : end + 1;
    }
    // The pipe holds far more than any command; an engine that does not read stalls only itself.
    return m_child.Write(commands, 1000);
}

EngineAnswer LineEngine::Ask(const std::string& commands, int limitMs, int marginMs) {
    EngineAnswer answer;
    const long long start = platform::System::MonotonicMs();
    std::string line;
    bool cut = false;
    Wait wait = Wait::Closed;
    if (Send(commands)) {
        wait = NextLine(start + limitMs + marginMs, line, cut);
    }
    answer.runMs = answer.wallMs = platform::System::MonotonicMs() - start;
    m_answerLine.clear();
    if (wait == Wait::Line) {
        m_answerLine = line;
        const LineProtocol::Reply reply = LineProtocol::ParseReply(line);
        if (reply.kind == LineProtocol::ReplyKind::Move && !cut) {
            m_outstanding.clear();  // everything sent before the request has been read
            answer.outcome = TurnOutcome::Answered;
            answer.x = reply.x;
            answer.y = reply.y;
            if (m_errors) {
                m_errors->Collect(false);
            }
            return answer;
        }
        m_lastLine = line;
        answer.outcome = TurnOutcome::BadAnswer;
        answer.reason = cut ? "answered a line of over " +
                                  std::to_string(LineProtocol::LineSplitter::kDefaultMaxLine) +
                                  " bytes: " + FailureReason::Quoted(line)
                            : FailureReason::BadAnswer(line);
    } else if (wait == Wait::TimedOut) {
        answer.outcome = TurnOutcome::TimedOut;
        answer.timedOut = true;
        answer.reason = FailureReason::Timeout(limitMs, marginMs, answer.runMs);
        if (!m_heard) {
            answer.reason += std::string("; ") + FailureReason::kNothingSent;
        }
    } else {
        answer.outcome = TurnOutcome::Crashed;
        // A crashed engine has ended or is about to; its status is taken if it comes soon.
        m_child.WaitFor(100);
        m_exit = answer.exit = m_child.Status();
        answer.reason = FailureReason::Crash(m_exit, m_heard);
    }
    m_reason = answer.reason;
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
    if (m_errors) {
        m_errors->Collect(true);
    }
    if (m_log != nullptr) {
        m_log->Enforce();
    }
}

std::string LineEngine::NoAnswerReason(const std::string& command, Wait wait, long long waitMs) {
    std::string reason = "no answer to " + std::string(FirstLine(command));
    if (wait == Wait::TimedOut) {
        reason += " within " + std::to_string(waitMs) + " ms";
    } else {
        m_child.WaitFor(100);
        m_exit = m_child.Status();
        reason += ": " + FailureReason::Crash(m_exit, true);
    }
    return m_heard ? reason : reason + "; " + FailureReason::kNothingSent;
}

bool LineEngine::TakeAside(const std::string& line, bool cut) {
    const LineProtocol::Reply reply = LineProtocol::ParseReply(line);
    switch (reply.kind) {
        case LineProtocol::ReplyKind::Message:
        case LineProtocol::ReplyKind::Debug:
            ++m_logged;
            Log(LogText(line, cut));
            return true;
        case LineProtocol::ReplyKind::Error:
        case LineProtocol::ReplyKind::Unknown:
            if (m_outstanding.empty()) {
                return false;
            }
            {
                const auto rejected = Rejected(reply.text);
                m_rejections.push_back(*rejected + " -> " + LogText(line, cut));
                Log("[quintor: rejected " + m_rejections.back() + "]");
                m_outstanding.erase(rejected);
            }
            return true;
        default:
            return line.empty();
    }
}

std::deque<std::string>::iterator LineEngine::Rejected(const std::string& text) {
    for (auto it = m_outstanding.begin(); it != m_outstanding.end(); ++it) {
        const std::size_t keyStart = LineProtocol::kInfo.size() + 1;
        const std::string key = it->substr(keyStart, it->find(' ', keyStart) - keyStart);
        if (!key.empty() && text.find(key) != std::string::npos) {
            return it;
        }
    }
    return m_outstanding.begin();
}

LineEngine::Wait LineEngine::NextLine(long long deadline, std::string& line, bool& cut) {
    m_logged = 0;
    for (;;) {
        while (m_lines.Next(line)) {
            cut = m_lines.LastCut();
            if (!line.empty()) {
                m_heard = true;
                LogLine('<', cut ? std::string_view(line).substr(0, kLoggedPrefix) : line);
            }
            if (!TakeAside(line, cut)) {
                return Wait::Line;
            }
        }
        std::string bytes;
        const long long left = deadline - platform::System::MonotonicMs();
        const int slice = left > 0 ? static_cast<int>(left) : 0;
        const bool ticking = m_whileWaiting && slice > m_tickMs;
        switch (m_child.Read(bytes, ticking ? m_tickMs : slice)) {
            case platform::ChildProcess::ReadResult::Data:
                m_lines.Feed(bytes);
                break;
            case platform::ChildProcess::ReadResult::TimedOut:
                if (ticking) {
                    m_whileWaiting();
                    break;
                }
                return Wait::TimedOut;
            case platform::ChildProcess::ReadResult::Closed:
                return Wait::Closed;
        }
    }
}

void LineEngine::Log(const std::string& text) {
    if (m_log != nullptr) {
        m_log->Write(text);
    }
}

void LineEngine::LogLine(char direction, std::string_view line) {
    if (m_protocolLog && m_log != nullptr) {
        m_log->Write("[" + std::to_string(m_child.Id()) + " " +
                     std::to_string(platform::System::MonotonicMs() - m_startedAt) + " ms] " +
                     direction + " " + std::string(line));
    }
}

}  // namespace quintor::engine
