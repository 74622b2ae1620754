#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/ChildProcess.h"
#include "platform/SystemProcess.h"
#include "platform/win32/UniqueHandle.h"

namespace quintor::platform {

// A started Windows process in a job object of its own, which holds every process it starts
// (none may break away), waited on through its process handle; with pipes, our overlapped ends
// of its standard input and output. The destructor terminates the job, waits until its
// processes are gone and closes the job, which kills whatever might still be in it.
class Win32Process final : public SystemProcess {
  public:
    // The exit code of a process we killed.
    static constexpr UINT kKilledExitCode = 1;
    // How long a kill waits for the killed processes to be gone. Termination is asynchronous; it
    // takes far less unless the machine is stalled.
    static constexpr int kKillWaitMs = 5000;
    // Each pipe holds this much before a writer waits; far more than any command or answer.
    static constexpr DWORD kPipeBytes = 64 * 1024;

    // Takes over the running process `id` with its handle, its job (listed in ChildGroups) and
    // our ends of its pipes with their I/O event (all null without pipes); `limitPort`: the
    // completion port of the job's messages when it has a memory limit, else null.
    Win32Process(DWORD id, UniqueHandle process, UniqueHandle job, UniqueHandle input,
                 UniqueHandle output, UniqueHandle ioEvent, UniqueHandle limitPort = {});
    ~Win32Process() override;

    // A job's id in ChildGroups.
    static long GroupId(HANDLE job);

    long Id() const override { return static_cast<long>(m_id); }
    bool WaitFor(int timeoutMs) override;
    ChildProcess::ExitStatus Status() const override { return m_status; }
    int LiveGroupMembers() const override;
    int EndEscaped() override;
    bool Write(std::string_view bytes, int timeoutMs) override;
    ChildProcess::ReadResult Read(std::string& out, int timeoutMs) override;
    void CloseInput() override { m_input.Reset(); }
    ChildProcess::MemoryUse Memory() const override;
    bool OverMemoryLimit() const override { return Memory().overLimit; }
    void End() override;

  private:
    DWORD m_id;
    UniqueHandle m_process;  // signalled when the process has ended
    UniqueHandle m_job;      // holds the process and its descendants
    UniqueHandle m_input;    // with pipes: our end of its standard input (overlapped)
    UniqueHandle m_output;   // with pipes: our end of its standard output (overlapped)
    UniqueHandle m_ioEvent;  // with pipes: signalled when an I/O on our ends completes
    UniqueHandle m_limitPort;  // the job's messages, with a memory limit
    bool m_ended = false;
    ChildProcess::ExitStatus m_status;
    bool m_done = false;                      // End has run
    mutable bool m_overLimit = false;         // the job told of its memory limit
    mutable ChildProcess::MemoryUse m_final;  // what End knew
};

}  // namespace quintor::platform
