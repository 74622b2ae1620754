/*
 * Tells an engine that buffers its output from one that is only slow, by listening to two
 * processes of it at once. Find launches the first and waits through the quiet time; only
 * continued silence leads to the second, which also gets END and a closed input. An OK from the
 * second while the first is still silent makes the finding, and every other course returns an
 * empty string.
 */
#include "doctor/HeldOutput.h"

#include <algorithm>
#include <memory>

#include "base/Result.h"
#include "engine/LineProtocol.h"
#include "platform/ChildProcess.h"
#include "platform/System.h"

namespace quintor::doctor {

namespace {

// One started process of the engine and what it said so far.
class Listener {
  public:
    explicit Listener(platform::ChildProcess child) : m_child(std::move(child)) {}
    // Ties the process to its listener, so each early return in Find also finishes what it had
    // started.
    ~Listener() { m_child.Finish(); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool Send(const std::string& commands) { return m_child.Write(commands, 1000); }
    void CloseInput() { m_child.CloseInput(); }
    bool Closed() const { return m_closed; }

    // Reads for at most `waitMs`; true once an OK line has come.
    bool HeardOk(int waitMs) {
        std::string bytes;
        if (!m_ok && !m_closed) {
            // The wait is clamped because Find reads the clock again after its loop test, and the
            // remaining time can have dropped below zero by then.
            switch (m_child.Read(bytes, std::max(waitMs, 0))) {
                case platform::ChildProcess::ReadResult::Data:
                    m_lines.Feed(bytes);
                    break;
                case platform::ChildProcess::ReadResult::Closed:
                    m_closed = true;
                    break;
                case platform::ChildProcess::ReadResult::TimedOut:
                    break;
            }
        }
        // One read can bring several lines, so those before the OK are passed over here instead of
        // costing a read each.
        for (std::string line; !m_ok && m_lines.Next(line);) {
            m_ok =
                engine::LineProtocol::ParseReply(line).kind == engine::LineProtocol::ReplyKind::Ok;
        }
        return m_ok;
    }

  private:
    platform::ChildProcess m_child;
    engine::LineProtocol::LineSplitter m_lines;
    bool m_ok = false;
    bool m_closed = false;
};

// Null stands for a failed start as well as a failed write of the start command; Find takes both
// as no finding.
std::unique_ptr<Listener> Launch(const std::string& path, const std::string& dir,
                                 const std::string& start) {
    platform::ChildProcess::Streams streams;
    streams.pipes = true;
    Result<platform::ChildProcess> child = platform::ChildProcess::Start(path, dir, streams);
    if (!child) {
        return nullptr;
    }
    auto listener = std::make_unique<Listener>(std::move(child).Value());
    if (!listener->Send(engine::LineProtocol::Command(start))) {
        return nullptr;
    }
    return listener;
}

}  // namespace

namespace HeldOutput {

std::string Find(const std::string& path, const std::string& dir, int waitMs, int boardSize) {
    const int quietMs = std::min(waitMs, kQuietMs);
    const std::string start = engine::LineProtocol::StartGame(boardSize);
    const auto first = Launch(path, dir, start);
    if (first == nullptr) {
        return {};
    }
    const long long quietEnd = platform::System::MonotonicMs() + quietMs;
    while (platform::System::MonotonicMs() < quietEnd) {
        // A read may end early with other text, so the remaining time is worked out anew each
        // turn.
        if (first->HeardOk(static_cast<int>(quietEnd - platform::System::MonotonicMs())) ||
            first->Closed()) {
            return {};
        }
    }
    const auto second = Launch(path, dir, start);
    if (second == nullptr ||
        !second->Send(engine::LineProtocol::Command(engine::LineProtocol::kEnd))) {
        return {};
    }
    second->CloseInput();
    // Both are watched in turns: the first must stay silent until the second has spoken.
    constexpr int kSliceMs = 20;
    const long long end = platform::System::MonotonicMs() + kExitMs;
    while (platform::System::MonotonicMs() < end) {
        // Polled without waiting, and before the second, so that a slow loader is not blamed: with
        // 2500 ms of loading and a quiet time of 2000, the first says OK about 500 ms into this
        // loop, well ahead of the second.
        if (first->HeardOk(0)) {
            return {};
        }
        if (second->HeardOk(kSliceMs)) {
            return "it sent nothing to " + start + " for " + std::to_string(quietMs) +
                   " ms, yet a second process of it, sent " + start +
                   " and END, wrote its OK only as it exited: its standard output is held in a "
                   "buffer; flush it after every line (fflush(stdout) in C, std::flush or "
                   "std::endl in C++, flush=True in Python)";
        }
    }
    return {};
}

}  // namespace HeldOutput

}  // namespace quintor::doctor
