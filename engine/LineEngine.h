#pragma once

#include <string>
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
// process. MESSAGE and DEBUG lines go to the engine log and are never taken for answers.
class LineEngine {
  public:
    // `path`: the executable; `log`: where its standard error and MESSAGE/DEBUG lines go, or null
    // to discard them. The log must outlive the engine.
    LineEngine(std::string path, EngineLog* log);
    ~LineEngine() { Kill(); }
    LineEngine(const LineEngine&) = delete;
    LineEngine& operator=(const LineEngine&) = delete;

    // How an exchange that expects OK ended.
    enum class Ack {
        Ok,       // OK came
        Refused,  // ERROR or UNKNOWN came (Refusal() has its text)
        Failed,   // anything else: no start, another line, silence, the engine ended
    };

    // Starts the process (a running one is killed first) in `workDir`, a private existing
    // directory, and sends "START 20" (START with `boardSize`); waits at most `waitMs` for OK.
    // After anything but Ok the engine has been killed (StartError() tells a failed start from a
    // failed answer).
    Ack Start(const std::string& workDir, int waitMs, int boardSize = game::BOARD_SIZE);
    // Sends "RESTART" and waits at most `waitMs` for OK. Failed kills the engine; Refused leaves
    // it running (the caller ends it).
    Ack Restart(int waitMs);

    // Sends INFO lines; no answer is awaited. False when the engine no longer reads.
    bool Send(const std::string& commands);

    // Sends `commands` (BEGIN, TURN or BOARD...DONE) and waits at most `waitMs` for the move.
    // Answered with x, y; TimedOut, Crashed or BadAnswer otherwise, after which the engine has
    // been killed. runMs and wallMs are the time from the send to the answer; exit is set for
    // Crashed.
    EngineAnswer Ask(const std::string& commands, int waitMs);

    // Sends "ABOUT" and waits at most `waitMs` for a line; fails (and the engine is killed) when
    // none came or it was not an ABOUT line of key="value" pairs.
    quintor::Result<std::string> About(int waitMs);

    // Sends "END" and waits at most `graceMs` for the engine to exit, then kills its group. True
    // when it exited by itself.
    bool End(int graceMs);

    // Kills the process group and reaps it; harmless when not running.
    void Kill();

    bool Running() const { return m_child.Started(); }
    const std::string& Path() const { return m_path; }
    // The OS error of the last failed start; 0 when it started.
    int StartError() const { return m_startError; }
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
    // Waits until `deadline` for the next line that is not empty, MESSAGE or DEBUG.
    Wait NextLine(long long deadline, std::string& line);
    // Waits until `deadline` for OK; Failed kills the engine.
    Ack AwaitOk(long long deadline);

    std::string m_path;
    EngineLog* m_log;
    platform::ChildProcess m_child;
    LineProtocol::LineSplitter m_lines;
    int m_startError = 0;
    std::string m_refusal;
    std::string m_lastLine;
    std::string m_answerLine;
    platform::ChildProcess::ExitStatus m_exit;
    int m_logged = 0;
    int m_leftovers = 0;
};

}  // namespace quintor::engine
