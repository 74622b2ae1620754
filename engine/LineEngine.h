#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "engine/EngineLog.h"
#include "engine/EngineRunner.h"
#include "engine/LineProtocol.h"
#include "platform/ChildProcess.h"

namespace quintor::engine {

// One long-lived engine process spoken to in the line protocol: started once, then given
// commands and awaited for answers with deadlines. Every wait ends by its deadline at the latest;
// an engine that fails an exchange (silence past the deadline, a line that is not the answer,
// its end) is killed with its whole process group at once and reaped, so a failed engine leaves no
// process, and Reason() says what went wrong.
//
// Lines that are not answers never end anything: MESSAGE and DEBUG lines of any length go to the
// engine log (a long one cut to a prefix), and so do ERROR and UNKNOWN lines while commands that
// expect no answer (INFO) are outstanding: they are taken for the engine's rejections of those
// commands, oldest first, and logged with the command (Rejections()). An answer to a move
// request settles every command sent before it.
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
        Refused,     // ERROR or UNKNOWN came (Refusal() has its text)
        Failed,      // anything else: another line, silence, the engine ended
        NotStarted,  // the process could not be started (Reason() has the OS error in words)
    };

    // Called every `intervalMs` or so while an answer is awaited (never after its deadline), for
    // a window to let its repaints happen meanwhile.
    void SetWhileWaiting(std::function<void()> tick, int intervalMs) {
        m_whileWaiting = std::move(tick);
        m_tickMs = intervalMs;
    }

    // Starts the process (a running one is killed first) in `workDir`, a private existing
    // directory, and sends "START N" (N = `boardSize`) ended by `lineEnd`; waits at most `waitMs`
    // for OK. After anything but Ok the engine has been killed. (The doctor sends CR LF to see
    // whether the engine takes both line ends.)
    Ack Start(const std::string& workDir, int waitMs, int boardSize = game::BOARD_SIZE,
              std::string_view lineEnd = "\n");
    // Sends "RESTART" and waits at most `waitMs` for OK. Failed kills the engine; Refused leaves
    // it running (the caller ends it).
    Ack Restart(int waitMs);

    // Sends INFO lines; no answer is awaited. False when the engine no longer reads.
    bool Send(const std::string& commands);

    // Sends `commands` (BEGIN, TURN or BOARD...DONE, INFO lines before them) and waits at most
    // `limitMs` + `marginMs` for the move. Answered with x, y; TimedOut, Crashed or BadAnswer
    // otherwise, with the reason, after which the engine has been killed. runMs and wallMs are
    // the time from the send to the answer; exit is set for Crashed.
    EngineAnswer Ask(const std::string& commands, int limitMs, int marginMs);

    // Sends "ABOUT" and waits at most `waitMs` for a line; fails (and the engine is killed) when
    // none came or it was not an ABOUT line of key="value" pairs.
    quintor::Result<std::string> About(int waitMs);

    // Sends "END" and waits at most `graceMs` for the engine to exit, then kills its group. True
    // when it exited by itself.
    bool End(int graceMs);

    // Kills the process group and reaps it; harmless when not running.
    void Kill();

    // At the end of a game: ends what the engine started that left its process group
    // (platform::ChildProcess::EndEscapedDescendants); the engine goes on. Returns how many.
    int EndEscaped() { return m_child.EndEscapedDescendants(); }

    // Adds every line sent and read to the log, with its direction and the milliseconds since
    // the process started (--protocol-log).
    void SetProtocolLog(bool on) { m_protocolLog = on; }

    bool Running() const { return m_child.Started(); }
    const std::string& Path() const { return m_path; }
    // Why the last exchange that failed failed, in words (for records and reports).
    const std::string& Reason() const { return m_reason; }
    // The commands the engine rejected with ERROR or UNKNOWN without ending anything, each as
    // "COMMAND -> ANSWER", since the engine was made.
    const std::vector<std::string>& Rejections() const { return m_rejections; }
    // The text after ERROR or UNKNOWN of the last refusal.
    const std::string& Refusal() const { return m_refusal; }
    // How the process ended, once it was seen to end (a crash, or exit after END).
    platform::ChildProcess::ExitStatus Exit() const { return m_exit; }
    // The last line taken for an answer that was not one (for reports).
    const std::string& LastLine() const { return m_lastLine; }
    // The line the last Ask took for its answer, a move or not; empty when none came.
    const std::string& AnswerLine() const { return m_answerLine; }
    // Lines kept in the log (MESSAGE, DEBUG) during the last wait.
    int LoggedLines() const { return m_logged; }
    // Processes of its group still running when it exited after END (see End).
    int Leftovers() const { return m_leftovers; }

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
    // The outstanding INFO a rejection with `text` answers: the first whose key the text names
    // (engines usually echo the key or the line), else the oldest.
    // @pre m_outstanding is not empty
    std::deque<std::string>::iterator Rejected(const std::string& text);
    // Waits until `deadline` for OK to `command`; Failed kills the engine.
    Ack AwaitOk(long long deadline, const std::string& command);
    // Why the wait of `waitMs` for an answer to `command` ended without one (`wait`).
    std::string NoAnswerReason(const std::string& command, Wait wait, long long waitMs);
    // Writes `text` to the log, when there is one.
    void Log(const std::string& text);
    // Writes one protocol line to the log when the protocol is logged.
    void LogLine(char direction, std::string_view line);

    std::string m_path;
    EngineLog* m_log;
    std::vector<std::string> m_arguments;
    platform::ChildProcess m_child;
    LineProtocol::LineSplitter m_lines;
    bool m_protocolLog = false;
    long long m_startedAt = 0;              // when the process started (monotonic ms)
    bool m_heard = false;                   // the process has written a line
    std::deque<std::string> m_outstanding;  // INFO commands sent and not yet settled
    std::vector<std::string> m_rejections;
    std::string m_reason;
    std::string m_refusal;
    std::string m_lastLine;
    std::string m_answerLine;
    platform::ChildProcess::ExitStatus m_exit;
    int m_logged = 0;
    int m_leftovers = 0;
    std::function<void()> m_whileWaiting;
    int m_tickMs = 0;
};

}  // namespace quintor::engine
