/*
 * Passes calls on a child to the SystemProcess that Launch left in m_process, and answers by
 * itself when that pointer is null. Null means never started or already finished, so callers need
 * no check first. Start turns a failed Launch into an error text; Finish drops the process but
 * keeps its last memory figures.
 */
#include "platform/ChildProcess.h"

#include "platform/System.h"
#include "platform/SystemProcess.h"

namespace quintor::platform {

// The ownership of the running process; starting it is the system's business (Launch in
// posix/ChildProcess.cpp and win32/ChildProcess.cpp), and so is all the rest (SystemProcess).

ChildProcess::ChildProcess() = default;
// Defaulted here because the header only declares SystemProcess, and unique_ptr needs the complete
// type to delete it.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept = default;
ChildProcess::~ChildProcess() = default;

quintor::Result<ChildProcess> ChildProcess::Start(const std::string& program,
                                                  const std::string& workDir,
                                                  const Streams& streams) {
    ChildProcess child = Launch(program, workDir, streams);
    // Tested first: m_error then concerns the log file, and StartFailure would blame the program
    // for it.
    if (child.m_logFailed) {
        return quintor::Fail("cannot open its log " + streams.errorLog + ": " +
                             System::ErrorText(child.m_error));
    }
    if (!child.Started() && !child.m_refusal.empty()) {
        return quintor::Fail(child.m_refusal);
    }
    if (!child.Started()) {
        return quintor::Fail(StartFailure(program, workDir, child.m_error));
    }
    return child;
}

long ChildProcess::Id() const {
    return m_process ? m_process->Id() : 0;
}

bool ChildProcess::WaitFor(int timeoutMs) {
    return !m_process || m_process->WaitFor(timeoutMs);
}

ChildProcess::ExitStatus ChildProcess::Status() const {
    return m_process ? m_process->Status() : ExitStatus{};
}

int ChildProcess::LiveGroupMembers() const {
    return m_process ? m_process->LiveGroupMembers() : 0;
}

int ChildProcess::EndEscapedDescendants() {
    return m_process ? m_process->EndEscaped() : 0;
}

bool ChildProcess::Write(std::string_view bytes, int timeoutMs) {
    return m_process && m_process->Write(bytes, timeoutMs);
}

ChildProcess::ReadResult ChildProcess::Read(std::string& out, int timeoutMs) {
    // Closed rather than TimedOut, so a loop that reads until the end stops when there is no
    // process.
    return m_process ? m_process->Read(out, timeoutMs) : ReadResult::Closed;
}

void ChildProcess::CloseInput() {
    if (m_process) {
        m_process->CloseInput();
    }
}

ChildProcess::MemoryUse ChildProcess::Memory() const {
    return m_process ? m_process->Memory() : m_memory;
}

bool ChildProcess::OverMemoryLimit() const {
    return m_process ? m_process->OverMemoryLimit() : m_memory.overLimit;
}

void ChildProcess::Finish() {
    if (m_process) {
        m_process->End();
        // Taken after End, to include what is known only once the process is reaped, and before
        // reset drops the source. A second Finish leaves m_memory alone.
        m_memory = m_process->Memory();
        m_process.reset();
    }
}

}  // namespace quintor::platform
