/*
 * Plays one turn of an engine as one process: the exchange directory is checked, the files are
 * written, the engine is started and waited for, and its answer is read once the process is
 * finished. Each step that fails before the wait returns early with an outcome and a reason. After
 * it, the outcome comes from what the move file holds, unless the memory limit was passed. The
 * counts of turns and of spoilt directories last from one Run to the next, so a runner judges an
 * engine over all its turns.
 */
#include "engine/EngineRunner.h"

#include <algorithm>

#include "engine/ExchangeDir.h"
#include "engine/ExchangeFiles.h"
#include "engine/FailureReason.h"
#include "platform/ChildProcess.h"
#include "platform/System.h"

namespace quintor::engine {

namespace {

// A move file that cannot be opened counts as a failed exchange, while one that opens without a
// usable move counts as a bad answer.
TurnOutcome OutcomeOf(AnswerResult result) {
    switch (result) {
        case AnswerResult::Read:
            return TurnOutcome::Answered;
        case AnswerResult::NotOpened:
            return TurnOutcome::ExchangeFailed;
        case AnswerResult::NoLine:
        case AnswerResult::WrongFormat:
            return TurnOutcome::BadAnswer;
    }
    return TurnOutcome::BadAnswer;
}

// Why a turn that read `read` failed; empty when it did not.
std::string ReasonOf(const ExchangeFiles::Answer& read, const EngineAnswer& answer) {
    switch (read.result) {
        case AnswerResult::Read:
            return {};
        case AnswerResult::NotOpened:
            return "cannot read the move file: " + read.error;
        case AnswerResult::NoLine:
        case AnswerResult::WrongFormat:
            break;
    }
    std::string reason = "answered " + FailureReason::Quoted(read.content);
    if (read.content.size() == 1 && (read.content == "x" || read.content == "o")) {
        reason = "left the move file as it was (its mark alone)";
    }
    // The timeout is tested first because the exit status was taken while that engine was still
    // running, so it cannot explain the missing answer.
    if (answer.timedOut) {
        reason += "; it was still running after " + std::to_string(answer.runMs) + " ms";
    } else if (answer.exit.kind == platform::ChildProcess::ExitStatus::Kind::Signaled ||
               (answer.exit.kind == platform::ChildProcess::ExitStatus::Kind::Exited &&
                answer.exit.code != 0)) {
        // "killed by SIGSEGV", "exited with status 3": why it may have left no answer.
        reason += "; " + FailureReason::Crash(answer.exit, true);
    }
    return reason;
}

}  // namespace

EngineRunner::EngineRunner(std::string exchangeDir, EngineTiming timing)
    : m_exchangeDir(std::move(exchangeDir)), m_timing(timing) {
    // An empty path stays empty, so that ReadyDir can refuse it; with a slash added it would name
    // the root directory.
    if (!m_exchangeDir.empty() && m_exchangeDir.back() != '/') {
        m_exchangeDir += '/';
    }
}

EngineAnswer EngineRunner::Run(const std::string& enginePath, const game::Board& board, int stone,
                               const std::string& errorLog,
                               const std::vector<std::string>& arguments) {
    EngineAnswer answer;
    const ExchangeFiles files(m_exchangeDir);
    if (!ReadyDir(answer)) {
        return answer;
    }
    if (const quintor::Result<void> written = files.WriteExchangeFiles(board, stone); !written) {
        answer.outcome = TurnOutcome::ExchangeFailed;
        answer.reason = written.Message();
        return answer;
    }
    // Taken before the launch, so the time to start the process counts in runMs and wallMs.
    const long long start = platform::System::MonotonicMs();
    quintor::Result<platform::ChildProcess> started = platform::ChildProcess::Start(
        enginePath, m_exchangeDir, {false, errorLog, arguments, m_cpus, {}, m_memoryLimit});
    if (!started) {
        answer.outcome = TurnOutcome::LaunchFailed;
        answer.reason = started.Message();
        return answer;
    }
    platform::ChildProcess& engine = *started;
    // No return lies between this call and the one with false below, so the indicator is switched
    // off again on either result of the wait.
    if (m_waitIndicator) {
        m_waitIndicator(true);
    }
    answer.timedOut = !Wait(engine, start);
    answer.runMs = platform::System::MonotonicMs() - start;
    answer.exit = engine.Status();
    // Counted before Finish, which kills whatever is left.
    if (m_countLeftovers && !answer.timedOut) {
        answer.leftoverProcesses = engine.LiveGroupMembers();
    }
    // Kills an engine still running and anything it left behind, so nothing writes the move file
    // any more, and reaps it all.
    engine.Finish();
    const platform::ChildProcess::MemoryUse memory = engine.Memory();
    answer.peakMemory = memory.peakBytes;
    // The pause counts in wallMs but not in runMs: an engine that ends after 300 ms with settleMs
    // at 50 gets a runMs of about 300 and a wallMs of at least 350.
    platform::System::Sleep(m_timing.settleMs);
    answer.wallMs = platform::System::MonotonicMs() - start;
    if (m_waitIndicator) {
        m_waitIndicator(false);
    }
    // Read after a timeout too: a move written before the engine was killed gives Answered with
    // timedOut set, so a caller has to look at both.
    const ExchangeFiles::Answer read = files.ReadAnswer();
    answer.outcome = OutcomeOf(read.result);
    answer.x = read.move.x;
    answer.y = read.move.y;
    answer.reason = ReasonOf(read, answer);
    // Comes last to override the outcome of the read; x and y keep what was read, so they mean
    // nothing without the outcome.
    if (m_memoryLimit > 0 && memory.overLimit) {
        // Whatever it left in the move file: it was stopped, or refused memory, over the limit.
        answer.outcome = TurnOutcome::OverMemory;
        answer.reason = FailureReason::OverMemory(m_memoryLimit, memory.peakBytes);
    }
    return answer;
}

bool EngineRunner::ReadyDir(EngineAnswer& answer) {
    if (m_exchangeDir.empty()) {
        answer.outcome = TurnOutcome::ExchangeFailed;
        answer.reason = "there is no exchange directory";
        return false;
    }
    // The first turn is not charged to the engine, which has not yet run here.
    const bool charged = m_turns++ > 0;
    // A directory that others could enter would let them plant links or forge answers; a link or
    // a FIFO in place of an exchange file would refuse every turn played in it.
    const std::string fault = ExchangeDir::Fault(m_exchangeDir);
    if (fault.empty()) {
        return true;
    }
    const quintor::Result<void> made = ExchangeDir::MakeAfresh(m_exchangeDir);
    // The directory has been made afresh by now, even when this turn fails. A fault before turn 1
    // is mended silently, the first one found later gives a warning, and the second fails its
    // turn, even with good turns in between.
    if (charged && ++m_spoilings > 1) {
        answer.outcome = TurnOutcome::ExchangeFailed;
        answer.reason = "left its exchange directory spoilt again after its last turn: " + fault;
        return false;
    }
    if (!made) {
        answer.outcome = TurnOutcome::ExchangeFailed;
        answer.reason = made.Message();
        return false;
    }
    if (charged) {
        answer.warning = "left its exchange directory spoilt after its last turn (" + fault +
                         "); it was made afresh";
    }
    return true;
}

// Returns true when the engine ended within the limit, false when time ran out; it does not stop
// the engine.
bool EngineRunner::Wait(platform::ChildProcess& engine, long long start) const {
    if (!m_whileWaiting || m_tickMs <= 0) {
        return engine.WaitFor(m_timing.waitMs);
    }
    for (;;) {
        // Worked out from the clock each round, so time spent in the callback counts against the
        // limit. With waitMs 1000 and m_tickMs 300 the slices are about 300, 300, 300 and 100,
        // with the callback after the first three. If a callback overruns the limit, the slice is
        // 0 and the engine is checked one last time.
        const long long left = start + m_timing.waitMs - platform::System::MonotonicMs();
        const int slice = static_cast<int>(std::clamp<long long>(left, 0, m_tickMs));
        if (engine.WaitFor(slice)) {
            return true;
        }
        if (left <= m_tickMs) {
            return false;
        }
        m_whileWaiting();
    }
}

}  // namespace quintor::engine
