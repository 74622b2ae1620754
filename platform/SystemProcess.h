#pragma once

#include <string>
#include <string_view>

#include "platform/ChildProcess.h"

namespace quintor::platform {

// A started program as its system runs it: one class per system (posix/PosixProcess,
// win32/Win32Process), chosen by the build. It owns the process and everything that leads to it
// from the start on, and its destructor kills and reaps what is left (ChildProcess::Finish). The
// calls keep the contracts of ChildProcess's calls of the same names.
class SystemProcess {
  public:
    SystemProcess() = default;
    SystemProcess(const SystemProcess&) = delete;
    SystemProcess& operator=(const SystemProcess&) = delete;
    virtual ~SystemProcess() = default;

    virtual long Id() const = 0;
    virtual bool WaitFor(int timeoutMs) = 0;
    virtual ChildProcess::ExitStatus Status() const = 0;
    virtual int LiveGroupMembers() const = 0;
    // ChildProcess::EndEscapedDescendants.
    virtual int EndEscaped() = 0;
    virtual bool Write(std::string_view bytes, int timeoutMs) = 0;
    virtual ChildProcess::ReadResult Read(std::string& out, int timeoutMs) = 0;
    virtual void CloseInput() = 0;
    // ChildProcess::Memory; after End, what was known then.
    virtual ChildProcess::MemoryUse Memory() const = 0;
    virtual bool OverMemoryLimit() const = 0;
    // Kills and reaps what is left, as the destructor does (which then does nothing more).
    virtual void End() = 0;
};

}  // namespace quintor::platform
