/*
 * Runs exchanges with a long-lived child process: each writes commands through Send and then reads
 * lines through NextLine until an answer, a deadline or the end of the output. NextLine passes
 * every line it reads to TakeAside, which swallows those that answer nothing, guided by the INFO
 * commands still outstanding, the request in m_awaited and the count of extra OKs. Start comes
 * first and clears what belonged to the previous process; Restart, Ask and About need it running.
 * Kill ends a failed exchange, and also saves the memory peak and collects the error output.
 */
#include "engine/LineEngine.h"

#include <algorithm>
#include <optional>

#include "engine/FailureReason.h"
#include "platform/System.h"

namespace quintor::engine {

namespace {

// RESTART unanswered this long is sent once more (see AwaitOk).
constexpr int kRestartAgainMs = 1000;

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
    // Without a line feed, find gives npos and the whole text is the line. "START 20\r\n" becomes
    // "START 20".
    std::string_view line = commands.substr(0, commands.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

LineEngine::AckReply Acked(LineEngine::Ack ack, std::string reason = {}, std::string refusal = {},
                           std::string line = {}) {
    LineEngine::AckReply reply;
    reply.ack = ack;
    reply.reason = std::move(reason);
    reply.refusal = std::move(refusal);
    reply.line = std::move(line);
    return reply;
}

}  // namespace

LineEngine::LineEngine(std::string path, EngineLog* log, std::vector<std::string> arguments)
    : m_path(std::move(path)), m_log(log), m_arguments(std::move(arguments)) {}

LineEngine::AckReply LineEngine::Start(const std::string& workDir, int waitMs, int boardSize,
                                       std::string_view lineEnd) {
    // Kill comes before the resets because it still collects the old process's errors and peak.
    // m_rejections is left alone, as it covers the engine's whole life and not one process.
    Kill();
    // A new splitter drops any unfinished line of the old process, which would otherwise be joined
    // to the first bytes of the new one.
    m_lines = LineProtocol::LineSplitter();
    m_heard = false;
    m_outstanding.clear();
    m_lastRequest.clear();
    m_lastMove.clear();
    m_extraOks = 0;
    platform::ChildProcess::Streams streams;
    streams.pipes = true;
    streams.arguments = m_arguments;
    if (!m_folder.empty()) {
        streams.writableDirs.push_back(m_folder);
    }
    streams.cpus = m_cpus;
    streams.memoryLimit = m_memoryLimit;
    if (m_errors) {
        m_errors->Restart();
        streams.errorLog = m_errors->Path();
    } else if (m_log != nullptr) {
        streams.errorLog = m_log->Path();
    }
    quintor::Result<platform::ChildProcess> started =
        platform::ChildProcess::Start(m_path, workDir, streams);
    if (!started) {
        return Acked(Ack::NotStarted, started.Message());
    }
    m_child = std::move(started).Value();
    m_startedAt = platform::System::MonotonicMs();
    const std::string start = LineProtocol::StartGame(boardSize) + std::string(lineEnd);
    if (!Send(start)) {
        Kill();
        return Acked(Ack::Failed, "it does not read its standard input");
    }
    AckReply reply = AwaitOk(platform::System::MonotonicMs() + waitMs, start);
    // Refused is the case that needs this, since AwaitOk has killed the engine itself for Failed.
    // An engine that refuses START is not kept, unlike one that refuses RESTART.
    if (reply.ack != Ack::Ok) {
        Kill();
    }
    return reply;
}

LineEngine::AckReply LineEngine::Restart(int waitMs) {
    const std::string restart = LineProtocol::Command(LineProtocol::kRestart);
    if (!Send(restart)) {
        Kill();
        return Acked(Ack::Failed, "it no longer reads its standard input");
    }
    const long long now = platform::System::MonotonicMs();
    // The repeat falls due 1000 ms after the send. With a `waitMs` of 1000 or less it would not
    // come before the deadline, and AwaitOk sends nothing again.
    return AwaitOk(now + waitMs, restart, now + kRestartAgainMs);
}

LineEngine::AckReply LineEngine::AwaitOk(long long deadline, const std::string& command,
                                         long long againAt) {
    m_logged = 0;
    const long long start = platform::System::MonotonicMs();
    std::string line;
    // With a `waitMs` of 5000 and a repeat at 1000, the first wait ends at 1000 ms and the second
    // has the remaining 4000: the repeat does not extend the deadline.
    Wait wait = NextLine(againAt > 0 ? std::min(againAt, deadline) : deadline, line);
    if (wait == Wait::TimedOut && againAt > 0 && againAt < deadline) {
        // An engine that reads words may have lost it, sent just after its last move. One that
        // is only slow answers twice; the second OK is set aside (TakeAside).
        Log("[quintor: no answer to " + std::string(FirstLine(command)) + " within " +
            std::to_string(againAt - start) + " ms; sent again]");
        if (Send(command)) {
            // Two commands are now out and one OK ends this exchange, so a second may turn up in
            // the next Ask, where TakeAside uses up this count.
            ++m_extraOks;
            wait = NextLine(deadline, line);
        }
    }
    if (wait != Wait::Line) {
        // The reason is built before Kill, because NoAnswerReason waits for the child and reads
        // its status.
        AckReply failed = Acked(Ack::Failed, NoAnswerReason(command, wait, deadline - start));
        Kill();
        return failed;
    }
    const LineProtocol::Reply reply = LineProtocol::ParseReply(line);
    if (reply.kind == LineProtocol::ReplyKind::Ok) {
        return Acked(Ack::Ok);
    }
    const std::string reason =
        std::string(FirstLine(command)) + " " + FailureReason::BadAnswer(line);
    // An ERROR or UNKNOWN gets this far only when no INFO is outstanding; otherwise TakeAside
    // counts it as the rejection of one. The engine is left running here.
    if (reply.kind == LineProtocol::ReplyKind::Error ||
        reply.kind == LineProtocol::ReplyKind::Unknown) {
        return Acked(Ack::Refused, reason, reply.text);
    }
    Kill();
    return Acked(Ack::Failed, reason, {}, line);
}

bool LineEngine::Send(const std::string& commands) {
    // Goes through the text line by line before it is written as a whole, to log each line and to
    // queue each INFO as outstanding. For "INFO rule 1\nBEGIN\n" the first line feed is at 11, so
    // the line is bytes 0 to 10 and the next starts at 12; only the first is queued.
    for (std::size_t at = 0; at < commands.size();) {
        const std::size_t end = commands.find('\n', at);
        const std::string_view line =
            std::string_view(commands).substr(at, end == std::string::npos ? end : end - at);
        LogLine('>', line);
        if (std::optional<LineProtocol::InfoLine> info = LineProtocol::ParseInfo(line)) {
            m_outstanding.push_back({std::string(line), std::move(info->key)});
        }
        at = end == std::string::npos ? commands.size() : end + 1;
    }
    // The pipe holds far more than any command; an engine that does not read stalls only itself.
    return m_child.Write(commands, 1000);
}

LineEngine::MoveReply LineEngine::Ask(const std::string& request, int limitMs, int marginMs,
                                      long long timeLeftMs) {
    MoveReply reply;
    EngineAnswer& answer = reply.answer;
    // Set before the first read, so that a late second OK or a stray ERROR already in the pipe is
    // set aside by TakeAside instead of failing the move as a stale line.
    m_awaited = std::string(FirstLine(request));
    m_asides.clear();
    m_logged = 0;
    std::string line;
    bool cut = false;
    // What the engine sent since its last answer, without waiting: a line that would be taken
    // for an answer was sent before the request, so it cannot be the answer to it.
    if (NextLine(platform::System::MonotonicMs(), line, cut) == Wait::Line) {
        m_awaited.clear();
        reply.line = line;
        answer.reason = StaleReason(line, FirstLine(request));
        reply.logged = m_logged;
        Kill();
        return reply;
    }
    // The INFO line ends as the request does (the doctor sends CR LF too).
    const bool crLf = request.size() >= 2 && request.compare(request.size() - 2, 2, "\r\n") == 0;
    std::string timeLeft = LineProtocol::Info(LineProtocol::kTimeLeft, timeLeftMs);
    if (crLf) {
        timeLeft.insert(timeLeft.size() - 1, "\r");
    }
    // The clock starts before the write, so time spent getting the request into the pipe counts
    // against the engine.
    const long long start = platform::System::MonotonicMs();
    // Stays Closed when the write fails, which sends that case down the Crashed branch below.
    Wait wait = Wait::Closed;
    if (Send(timeLeft + request)) {
        wait = NextLine(start + limitMs + marginMs, line, cut);
    }
    m_awaited.clear();
    reply.logged = m_logged;
    answer.runMs = answer.wallMs = platform::System::MonotonicMs() - start;
    if (wait == Wait::Line) {
        reply.line = line;
        const LineProtocol::Reply move = LineProtocol::ParseReply(line);
        // A cut line is refused even if its prefix parses as a move, since the rest of it is
        // unknown.
        if (move.kind == LineProtocol::ReplyKind::Move && !cut) {
            m_outstanding.clear();  // everything sent before the request has been read
            m_lastRequest = std::string(FirstLine(request));
            m_lastMove = line;
            answer.outcome = TurnOutcome::Answered;
            answer.x = move.x;
            answer.y = move.y;
            if (m_errors) {
                m_errors->Collect(false);
            }
            if (m_memoryLimit == 0 || !m_child.OverMemoryLimit()) {
                return reply;
            }
            // It answered, but something of it went over the limit meanwhile.
            answer.outcome = TurnOutcome::OverMemory;
            answer.reason = FailureReason::OverMemory(m_memoryLimit, PeakMemory());
            Kill();
            return reply;
        }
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
        answer.exit = m_child.Status();
        answer.reason = FailureReason::Crash(answer.exit, m_heard);
    }
    answer.reason += AsideNote();
    // Checked last, but before Kill. It replaces the outcome and the whole reason, the aside note
    // included, and leaves timedOut and exit as the branches above set them.
    if (m_memoryLimit > 0 && m_child.OverMemoryLimit()) {
        // Stopped by the limit, or stalled by the system's refusals of memory.
        answer.outcome = TurnOutcome::OverMemory;
        answer.reason = FailureReason::OverMemory(m_memoryLimit, PeakMemory());
    }
    Kill();
    return reply;
}

std::string LineEngine::AsideNote() const {
    if (m_asides.empty()) {
        return {};
    }
    constexpr std::size_t kQuotedLines = 3;
    std::string quoted;
    for (std::size_t i = 0; i < m_asides.size() && i < kQuotedLines; ++i) {
        quoted += (i == 0 ? "" : ", ") + FailureReason::Quoted(m_asides[i]);
    }
    if (m_asides.size() > kQuotedLines) {
        quoted += " and " + std::to_string(m_asides.size() - kQuotedLines) + " more";
    }
    return "; while its move was awaited it sent " + quoted + ", which answer no move";
}

std::string LineEngine::StaleReason(const std::string& line, std::string_view request) const {
    // Start clears m_lastMove, so an empty one means this process has not answered a move yet and
    // the line cannot be a repeated answer.
    if (m_lastMove.empty()) {
        return "sent " + FailureReason::Quoted(line) + " before " + std::string(request) +
               " was sent, an answer to no request";
    }
    return "answered its last request twice: " + FailureReason::Quoted(line) +
           " came after its move " + FailureReason::Quoted(m_lastMove) + " to " + m_lastRequest +
           ", before " + std::string(request) + " was sent";
}

LineEngine::AboutReply LineEngine::About(int waitMs) {
    m_logged = 0;
    AboutReply reply;
    if (!Send(LineProtocol::Command(LineProtocol::kAbout)) ||
        NextLine(platform::System::MonotonicMs() + waitMs, reply.line) != Wait::Line) {
        Kill();
        return reply;
    }
    reply.ok = LineProtocol::ParseAbout(reply.line).has_value();
    if (!reply.ok) {
        Kill();
    }
    return reply;
}

LineEngine::EndReply LineEngine::End(int graceMs) {
    EndReply reply;
    if (!Running()) {
        return reply;
    }
    Send(LineProtocol::Command(LineProtocol::kEnd));
    // Its input ends as well, for an engine that waits for the end of its input.
    m_child.CloseInput();
    reply.exited = m_child.WaitFor(graceMs);
    if (reply.exited) {
        reply.exit = m_child.Status();
        // Counted before Kill below, which would end these processes and leave nothing to count.
        reply.leftovers = m_child.LiveGroupMembers();
    }
    // Drains what it wrote on the way out into the log.
    std::string line;
    NextLine(platform::System::MonotonicMs(), line);
    Kill();
    return reply;
}

void LineEngine::Kill() {
    // The peak is read after Finish and folded into m_peak, so that PeakMemory still covers this
    // process once m_child holds another. Enforce comes last, after the collected errors have gone
    // to the log.
    m_child.Finish();
    m_peak = std::max(m_peak, m_child.Memory().peakBytes);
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
        // True is passed whatever was heard, so that Crash does not add the hint about flushing;
        // the return below adds it once, for silence and for an end alike.
        reason += ": " + FailureReason::Crash(m_child.Status(), true);
    }
    return m_heard ? reason : reason + "; " + FailureReason::kNothingSent;
}

bool LineEngine::TakeAside(const std::string& line, bool cut) {
    const LineProtocol::Reply reply = LineProtocol::ParseReply(line);
    switch (reply.kind) {
        case LineProtocol::ReplyKind::Ok:
            // An OK is dropped only when a repeated RESTART may still bring one and a move is
            // awaited. In AwaitOk m_awaited is empty, so the OK counts as the answer there.
            if (m_extraOks == 0 || m_awaited.empty()) {
                return false;
            }
            --m_extraOks;
            Log("[quintor: set aside while the move to " + m_awaited +
                " was awaited: OK, the second answer to RESTART sent twice]");
            return true;
        case LineProtocol::ReplyKind::Message:
            if (m_onMessage) {
                m_onMessage(reply.text.substr(0, kLoggedPrefix));
            }
            [[fallthrough]];
        case LineProtocol::ReplyKind::Debug:
            ++m_logged;
            Log(LogText(line, cut));
            return true;
        case LineProtocol::ReplyKind::Error:
        case LineProtocol::ReplyKind::Unknown:
            if (m_outstanding.empty()) {
                // With no INFO to blame and no move awaited, the line is the answer: this is how
                // AwaitOk gets to see a refusal.
                if (m_awaited.empty()) {
                    return false;
                }
                // Not the move: engines that lost a word answer what they read instead.
                m_asides.push_back(line.substr(0, kLoggedPrefix));
                Log("[quintor: set aside while the move to " + m_awaited +
                    " was awaited: " + LogText(line, cut) + "]");
                return true;
            }
            {
                // The entry's text is copied into m_rejections before the erase, which invalidates
                // `rejected`. Each rejection settles one INFO.
                const auto rejected = Rejected(reply.text);
                m_rejections.push_back({rejected->key, rejected->line, LogText(line, cut)});
                Log("[quintor: rejected " + m_rejections.back().Text() + "]");
                m_outstanding.erase(rejected);
            }
            return true;
        default:
            return line.empty();
    }
}

std::deque<LineEngine::Outstanding>::iterator LineEngine::Rejected(const std::string& text) {
    // With time_left and rule outstanding, in that order, the text "bad rule" settles rule; a text
    // naming neither settles time_left, the oldest.
    for (auto it = m_outstanding.begin(); it != m_outstanding.end(); ++it) {
        if (text.find(it->key) != std::string::npos) {
            return it;
        }
    }
    return m_outstanding.begin();
}

LineEngine::Wait LineEngine::NextLine(long long deadline, std::string& line, bool& cut) {
    for (;;) {
        while (m_lines.Next(line)) {
            cut = m_lines.LastCut();
            if (!line.empty()) {
                // Set even for lines that are then set aside: a process that sent only DEBUG lines
                // does get its output through, and the hint about flushing would mislead.
                m_heard = true;
                LogLine('<', cut ? std::string_view(line).substr(0, kLoggedPrefix) : line);
            }
            if (!TakeAside(line, cut)) {
                return Wait::Line;
            }
        }
        std::string bytes;
        // Recomputed each round, so lines set aside and the callback use up the wait instead of
        // extending it.
        const long long left = deadline - platform::System::MonotonicMs();
        const int slice = left > 0 ? static_cast<int>(left) : 0;
        // With 120 ms left and a tick of 50, the reads wait 50, 50 and 20 ms: the callback runs
        // after the first two, and the last, no longer than a tick, ends in TimedOut without it.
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
