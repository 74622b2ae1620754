#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/EngineRunner.h"
#include "engine/ErrorTail.h"
#include "engine/LineProtocol.h"
#include "platform/ChildProcess.h"

namespace quintor::engine {

// One long-lived engine process spoken to in the line protocol: started once, then given
// commands and awaited for answers with deadlines. Every wait ends by its deadline at the latest;
// an engine that fails an exchange (silence past the deadline, a line that is not the answer,
// its end) is killed with its whole process group at once and reaped, so a failed engine leaves no
// process. Each exchange returns what it came to, the reason of a failure with it.
//
// Lines that are not answers never end anything: MESSAGE and DEBUG lines of any length go to the
// engine log (a long one cut to a prefix), and so do ERROR and UNKNOWN lines while commands that
// expect no answer (INFO) are outstanding: they are taken for the engine's rejections of those
// commands, oldest first, and logged with the command (Rejections()). While a move is awaited,
// any ERROR or UNKNOWN line is logged and waited past (see Ask). An answer to a move request
// settles every command sent before it.
class LineEngine {
  public:
    // `path`: the executable; `log`: where its standard error and MESSAGE/DEBUG lines go, or null
    // to discard them. The log must outlive the engine. `arguments`: what the process is started
    // with after its path.
    LineEngine(std::string path, EngineLog* log, std::vector<std::string> arguments = {});
    ~LineEngine() { Kill(); }
    LineEngine(const LineEngine&) = delete;
    LineEngine& operator=(const LineEngine&) = delete;

    // How an exchange that expects OK ended.
    enum class Ack {
        Ok,          // OK came
        Refused,     // ERROR or UNKNOWN came
        Failed,      // anything else: another line, silence, the engine ended
        NotStarted,  // the process could not be started
    };

    // What an exchange that expects OK (START, RESTART) came to.
    struct AckReply {
        Ack ack = Ack::Failed;
        std::string reason;   // why it was not Ok, in words (for records and reports)
        std::string refusal;  // Refused: the text after ERROR or UNKNOWN
        std::string line;     // Failed: the line that came in place of OK; empty when none did
    };

    // What a move request came to.
    struct MoveReply {
        EngineAnswer answer;
        std::string line;  // the line taken for the answer, a move or not; empty when none came
        int logged = 0;    // MESSAGE and DEBUG lines logged during the wait
    };

    // What ABOUT came to.
    struct AboutReply {
        bool ok = false;   // a line of key="value" pairs came
        std::string line;  // the line that came; empty when none did
    };

    // How the engine ended after END.
    struct EndReply {
        bool exited = false;  // by itself, within the grace period
        platform::ChildProcess::ExitStatus exit;
        int leftovers = 0;  // processes of its group still running when it had exited
    };

    // An INFO line the engine answered with ERROR or UNKNOWN, without ending anything.
    struct Rejection {
        std::string key;
        std::string command;  // the INFO line as sent
        std::string answer;   // the engine's line, as the log keeps it
        // "COMMAND -> ANSWER", as the log shows it.
        std::string Text() const { return command + " -> " + answer; }
    };

    // Called every `intervalMs` or so while an answer is awaited (never after its deadline), for
    // a window to let its repaints happen meanwhile.
    void SetWhileWaiting(std::function<void()> tick, int intervalMs) {
        m_whileWaiting = std::move(tick);
        m_tickMs = intervalMs;
    }

    // Called with the text of each MESSAGE line the engine sends (after the keyword, at most
    // the log's prefix of it), as it is read; null: none. For a view of the game as it is played.
    void SetOnMessage(std::function<void(const std::string&)> onMessage) {
        m_onMessage = std::move(onMessage);
    }

    // Starts the process (a running one is killed first) in `workDir`, a private existing
    // directory, and sends "START N" (N = `boardSize`, the game's board) ended by `lineEnd`;
    // waits at most `waitMs` for OK. After anything but Ok the engine has been killed. (The
    // doctor sends CR LF to see whether the engine takes both line ends.) NotStarted's reason is
    // the OS error in words.
    AckReply Start(const std::string& workDir, int waitMs, int boardSize,
                   std::string_view lineEnd = "\n");
    // Sends "RESTART" and waits at most `waitMs` for OK. Failed kills the engine; Refused leaves
    // it running (the caller ends it). RESTART follows a move at once, and engines that read
    // words lose the first word just after their move: after a second of silence it is sent
    // again, and a second OK that comes later is set aside.
    AckReply Restart(int waitMs);

    // Sends INFO lines; no answer is awaited. False when the engine no longer reads.
    bool Send(const std::string& commands);

    // Sends "INFO time_left `timeLeftMs`", then `request` (BEGIN, TURN or BOARD...DONE, INFO
    // lines before them), and waits at most `limitMs` + `marginMs` for the move. Answered with
    // x, y; TimedOut, Crashed or BadAnswer otherwise, with the reason, after which the engine has
    // been killed. runMs and wallMs are the time from the send to the answer; exit is set for
    // Crashed. The time_left line goes first because engines that read words drop the first one
    // that reaches them just after their move: what they lose then is that INFO.
    //
    // While the move is awaited, ERROR and UNKNOWN lines are not answers: they are logged with
    // the request and the wait goes on; a failure's reason quotes them. A line the engine sent
    // before the request (a second answer to the previous one) fails the move as BadAnswer.
    MoveReply Ask(const std::string& request, int limitMs, int marginMs,
                  long long timeLeftMs = LineProtocol::kNoBudgetLeftMs);

    // Sends "ABOUT" and waits at most `waitMs` for a line; when none came or it was not an ABOUT
    // line of key="value" pairs, the engine is killed.
    AboutReply About(int waitMs);

    // Sends "END" and waits at most `graceMs` for the engine to exit, then kills its group.
    EndReply End(int graceMs);

    // Kills the process group and reaps it; harmless when not running.
    void Kill();

    // From the next start on, its standard error goes to the file `path` (in a private
    // directory), and from there to the log after every exchange, so that ErrorTail can quote
    // its last lines.
    void CatchErrors(std::string path) { m_errors.emplace(std::move(path), m_log); }
    // The last lines of standard error of its last process, as a part of a reason (see
    // ErrorTail::Quote); empty without CatchErrors.
    std::string LastErrors() const { return m_errors ? m_errors->Quote() : std::string(); }
    // At the end of a game: ends what the engine started that left its process group
    // (platform::ChildProcess::EndEscapedDescendants); the engine goes on. Returns how many.
    int EndEscaped() { return m_child.EndEscapedDescendants(); }

    // From the next start on, the engine may write `dir` (an existing folder of its own besides
    // its working directory) in the sandbox too.
    void SetFolder(std::string dir) { m_folder = std::move(dir); }
    // From the next start on, the engine and everything it starts may hold at most `bytes` of
    // memory (0: no limit); a move that finds it over the limit fails as OverMemory.
    void SetMemoryLimit(std::uint64_t bytes) { m_memoryLimit = bytes; }
    // The most memory its processes held at once, in bytes, as far as known; 0: not known. Of
    // the running process and of those killed since ForgetPeak.
    std::uint64_t PeakMemory() const { return std::max(m_peak, m_child.Memory().peakBytes); }
    // The processes killed so far no longer count in PeakMemory.
    void ForgetPeak() { m_peak = 0; }

    // Adds every line sent and read to the log, with its direction and the milliseconds since
    // the process started (--protocol-log).
    void SetProtocolLog(bool on) { m_protocolLog = on; }
    // The CPUs the next process started runs on (ChildProcess::Streams::cpus); empty: wherever
    // the system puts it.
    void SetCpus(std::vector<int> cpus) { m_cpus = std::move(cpus); }
    const std::vector<int>& Cpus() const { return m_cpus; }

    bool Running() const { return m_child.Started(); }
    const std::string& Path() const { return m_path; }
    // The INFO lines the engine rejected since it was made, oldest first.
    const std::vector<Rejection>& Rejections() const { return m_rejections; }

  private:
    enum class Wait { Line, TimedOut, Closed };
    // Waits until `deadline` for the next line that is not empty, MESSAGE, DEBUG, or a rejection
    // of an outstanding INFO. A line cut for its length comes back as its prefix, with `cut` set.
    Wait NextLine(long long deadline, std::string& line, bool& cut);
    Wait NextLine(long long deadline, std::string& line) {
        bool cut = false;
        return NextLine(deadline, line, cut);
    }
    // True when `line` is no answer: it is logged (or dropped) and the wait goes on.
    bool TakeAside(const std::string& line, bool cut);
    // An INFO command sent and not yet settled.
    struct Outstanding {
        std::string line;
        std::string key;
    };
    // The outstanding INFO a rejection with `text` answers: the first whose key the text names
    // (engines usually echo the key or the line), else the oldest.
    // @pre m_outstanding is not empty
    std::deque<Outstanding>::iterator Rejected(const std::string& text);
    // Waits until `deadline` for OK to `command`; Failed kills the engine. When `againAt` (> 0)
    // passes in silence, `command` is sent once more.
    AckReply AwaitOk(long long deadline, const std::string& command, long long againAt = 0);
    // Why the wait of `waitMs` for an answer to `command` ended without one (`wait`).
    std::string NoAnswerReason(const std::string& command, Wait wait, long long waitMs);
    // What the lines set aside during the last move's wait were, for a failure's reason; empty
    // when there were none.
    std::string AsideNote() const;
    // Why a line found waiting before `request` was sent fails the move.
    std::string StaleReason(const std::string& line, std::string_view request) const;
    // Writes `text` to the log, when there is one.
    void Log(const std::string& text);
    // Writes one protocol line to the log when the protocol is logged.
    void LogLine(char direction, std::string_view line);

    std::string m_path;
    EngineLog* m_log;
    std::optional<engine::ErrorTail> m_errors;  // its standard error, when caught (CatchErrors)
    std::vector<std::string> m_arguments;
    std::string m_folder;  // its folder of its own (SetFolder); empty: none
    std::vector<int> m_cpus;
    platform::ChildProcess m_child;
    LineProtocol::LineSplitter m_lines;
    bool m_protocolLog = false;
    long long m_startedAt = 0;  // when the process started (monotonic ms)
    bool m_heard = false;       // the process has written a line
    std::deque<Outstanding> m_outstanding;
    // While a move is awaited: its request's first line, and the ERROR and UNKNOWN lines set
    // aside meanwhile, as read.
    std::string m_awaited;
    std::vector<std::string> m_asides;
    std::string m_lastRequest;  // the first line of the last request answered with a move
    std::string m_lastMove;     // that move's line
    int m_extraOks = 0;         // OKs that may still come to RESTARTs sent twice
    std::vector<Rejection> m_rejections;
    std::uint64_t m_memoryLimit = 0;
    std::uint64_t m_peak = 0;  // of the processes killed since ForgetPeak
    int m_logged = 0;  // MESSAGE and DEBUG lines logged in the exchange under way
    std::function<void()> m_whileWaiting;
    int m_tickMs = 0;
    std::function<void(const std::string&)> m_onMessage;
};

}  // namespace quintor::engine
