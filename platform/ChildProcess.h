#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace quintor::platform {

class SystemProcess;

// A started program, in a process group of its own (on Windows: a job object of its own, which
// holds every process it starts), that is always killed and reaped in the end: by Finish, or by
// the destructor at the latest. Every process of its group is reaped too (the program runs as a
// child subreaper from the first start on, so descendants that outlive their parents come back
// to it), so no zombie is left behind. Children still running when the program exits are killed
// (see ChildGroups.h).
//
// The process itself is killed and reaped even if it moves to another group. On POSIX a
// descendant that leaves the group (setsid, setpgid) is found by the mark its environment
// inherits (see Start) and is killed and reaped at Finish as well, once it has come back to us
// as an orphan; one that drops the mark from its environment escapes, and one that has ended
// by itself before Finish stays a zombie of ours. Such descendants can also be ended while the
// program goes on (EndEscapedDescendants, at the end of each game), and those of a program
// that was killed outright by a later one (EndLeftoversOf).
//
// Each system has its own implementation (platform/posix, platform/win32, chosen by the build);
// this class only owns it.
//
// Objects on different threads are independent; one object is used by one thread at a time.
class ChildProcess {
  public:
    // How an ended process ended.
    struct ExitStatus {
        enum class Kind {
            Unknown,   // not known: never started, still running, or killed at Finish
            Exited,    // it exited; `code` is its exit status
            Signaled,  // a signal ended it; `code` is the signal's number
        };
        Kind kind = Kind::Unknown;
        int code = 0;
    };

    // Where a started program's standard streams lead, and the arguments it is given.
    struct Streams {
        // True: its standard input and output are pipes to us (Write, Read, CloseInput); false:
        // both are the null device.
        bool pipes = false;
        // Its standard error is appended to this file (created when missing: with mode 0600 on
        // POSIX, with the access its directory hands down on Windows); a relative path counts
        // from our current directory, not the work directory. A file that cannot be opened makes
        // the start fail. Empty: the null device.
        std::string errorLog;
        // The arguments after the program's own path, each reaching it as one element of its
        // argument vector as given (no shell, no expansion; on Windows quoted into the command
        // line so that the C runtime's parser gives them back). None by default.
        std::vector<std::string> arguments{};
        // The CPUs it runs on (numbers as Affinity::UsableCpus gives them), and everything it
        // starts: on POSIX the mask of the starting thread, which the new process inherits; on
        // Windows the affinity of its job and of the process itself. A start that cannot pin it
        // fails, with the reason. Empty: wherever the system puts it.
        std::vector<int> cpus{};
        // Folders besides the work directory that the program may write in the sandbox too (an
        // engine's folder of its own); existing ones. Outside the sandbox they change nothing.
        std::vector<std::string> writableDirs{};
        // The most memory the program and everything it starts may hold at once, in bytes; 0:
        // no limit. On Linux a memory cgroup of its own holds it where one can be made (see
        // MemoryLimitGap), else we watch the resident size of its process group and kill the
        // group over the limit; on Windows its job's memory limit. A program that cannot be
        // held to it here (a Windows program under Wine without a memory cgroup) is not started,
        // and the error says why.
        std::uint64_t memoryLimit = 0;
    };

    // What is known of the memory a program held (see Memory).
    struct MemoryUse {
        // The most it held at once, in bytes, as far as known; 0: not known. Linux: its memory
        // cgroup's peak, else the largest resident size seen (the watch, or the program's own
        // high-water mark while it runs, or the resource use of the reaped process, which takes
        // in the descendants it waited for). Windows: its job's peak of committed memory.
        std::uint64_t peakBytes = 0;
        // It went over Streams::memoryLimit: the system stopped it or refused it memory, or we
        // killed it.
        bool overLimit = false;
    };

    // A process EndLeftoversOf ended: its id and its command line (the arguments joined by
    // blanks).
    struct LeftProcess {
        long id = 0;
        std::string command;
    };

    // How a Read ended.
    enum class ReadResult {
        Data,      // bytes were appended
        Closed,    // the program closed its output or ended, and nothing is left to read
        TimedOut,  // nothing came within the time
    };

    ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts `program` (a path, not searched for; a relative one counts from `workDir`) with no
    // arguments beyond its own path (Streams::arguments adds some), the program's environment,
    // current directory `workDir`, standard input, output and error on the null device and no other
    // open descriptor, in a new process group. Signals start with their default actions and none
    // blocked. A file that cannot be executed (missing, no permission, a directory, not a program)
    // makes the start fail, and the error says why in words fit for a report ("no run
    // permission", "is a directory", "not an executable format", ...). On POSIX the environment
    // holds one more variable, QUINTOR_ENGINE_MARK, unique to this start, which marks its
    // descendants. On Linux a Windows program (named "*.exe" in any case, starting with the mark
    // "MZ") runs through Wine (`wine` on $PATH) as `wine <program> [arguments]`, in the same group;
    // without Wine its start fails, and the error names Wine.
    static quintor::Result<ChildProcess> Start(const std::string& program,
                                               const std::string& workDir) {
        return Start(program, workDir, Streams{});
    }
    // The same with the standard streams given by `streams` (see Streams); the rest as above.
    static quintor::Result<ChildProcess> Start(const std::string& program,
                                               const std::string& workDir, const Streams& streams);

    bool Started() const { return m_process != nullptr; }
    // The process id, which is also the id of its process group; 0 when not started.
    long Id() const;

    // Waits until the process has ended or `timeoutMs` milliseconds have passed. Wakes as soon as
    // the process ends (no polling). True if it has ended, or was never started or already
    // finished.
    bool WaitFor(int timeoutMs);

    // How the process ended, once WaitFor has seen it end; Unknown before that, and after
    // Finish.
    ExitStatus Status() const;

    // Once WaitFor has seen the process end: how many other processes of its group are still
    // alive (processes that have ended but are not yet reaped do not count). 0 when the process
    // has not been seen to end. Reads the process table: meant for diagnostics, not for every turn.
    int LiveGroupMembers() const;

    // For a program kept from game to game, at the end of a game: kills what it started that
    // has left its process group, so that nothing it started lives on from game to game; the
    // program itself and the rest of its group go on. On POSIX these are the marked descendants
    // outside the group (a Windows program's under Wine: those whose parents have ended, as Wine
    // puts every Windows process in a session of its own), reaped once they are ours. On Windows,
    // where nothing leaves the job, the job's processes whose parents have ended (what a program
    // started and left behind, as a daemon is). Returns how many it ended.
    int EndEscapedDescendants();

    // Kills what a program of this user that is no longer running left (on POSIX: the processes
    // in our process-id namespace whose mark names program `programId`, when no program of that
    // id started at the mark's time runs; never Wine's shared processes), and returns them. They
    // are not ours to reap. On Windows nothing: the kill-on-close job of every program ends with
    // the program that made it.
    static std::vector<LeftProcess> EndLeftoversOf(long programId);

    // What is known of the memory of the program and everything it started, now; after Finish,
    // what was known when it was reaped. Cheap: a small file read or two at most.
    MemoryUse Memory() const;
    // Memory().overLimit alone, cheaper still (what a turn checks under a limit): at most one
    // small read.
    bool OverMemoryLimit() const;

    // Why a memory limit is not kept by the system here but by our watch of the resident size
    // (Linux without a memory cgroup we may make, or QUINTOR_MEMORY_WATCH=1 in the environment):
    // words for a notice to print once; empty where the system keeps it.
    static std::string MemoryLimitGap();

    // With pipes: writes all of `bytes` to the program's standard input, waiting at most
    // `timeoutMs` for room in the pipe. False when the program does not take it all in time, has
    // closed its input or has ended; never raises a signal in our process.
    bool Write(std::string_view bytes, int timeoutMs);

    // With pipes: waits at most `timeoutMs` for output of the program and appends what is there
    // (at most a few kilobytes per call) to `out`. Wakes as soon as output comes or the program
    // ends.
    ReadResult Read(std::string& out, int timeoutMs);

    // With pipes: closes the program's standard input, so it reads end of file.
    void CloseInput();

    // Kills whatever is left of the process group (the process itself if it still runs) and
    // reaps it all. Afterwards Started() is false. Doing it twice is harmless.
    void Finish();

  private:
    // The system's own start (posix/ and win32/): a process that is not Started() when the start
    // failed, with the OS error code in m_error.
    static ChildProcess Launch(const std::string& program, const std::string& workDir,
                               const Streams& streams);
    // Why a start of `program` in `workDir` failed with OS error `code`, in words.
    static std::string StartFailure(const std::string& program, const std::string& workDir,
                                    int code);

    std::unique_ptr<SystemProcess> m_process;  // null when not started or finished
    MemoryUse m_memory;                        // what was known at Finish
    int m_error = 0;                           // the OS error code of a failed Launch
    bool m_logFailed = false;  // it failed opening the error log, not starting the program
    // Why the program could not be started as asked: the sandbox did not take it (see
    // Sandbox.h), or it could not be pinned to its CPUs (Streams::cpus).
    std::string m_refusal;
};

}  // namespace quintor::platform
