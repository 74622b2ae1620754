#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/SystemProcess.h"
#include "platform/posix/Cgroups.h"
#include "platform/posix/UniqueFd.h"

namespace quintor::platform {

// A started POSIX process that leads a process group of its own, waited on through its pidfd.
// Its environment carries a mark unique to it, which its descendants inherit: the destructor
// kills and reaps the group, the process itself (should it have left the group), and then every
// marked descendant that left the group and has come back to us as an orphan. EndEscaped ends
// the marked descendants that left the group while the process itself goes on.
//
// The mark's value is "<our id>.<our start time>.<count>": our id and start time (in clock
// ticks since boot, from the process table) name this program for good, so that a later program
// can tell the marked processes of one that has ended (EndLeftoversOf).
class PosixProcess final : public SystemProcess {
  public:
    // What a start runs.
    struct Command {
        std::string executable;              // the file executed
        std::vector<std::string> arguments;  // its argument list, its own name first
        // True for a marked process (given its command line, see ProcessTable::CommandLine)
        // that is left running at the end: a service the start happened to start, which other
        // programs share. Null: none is.
        std::function<bool(const std::string& commandLine)> spared;
        // True when the program's descendants leave its group by design (Wine starts every
        // Windows process in a session of its own): EndEscaped then ends only those whose
        // parents have ended.
        bool leavesGroupByDesign = false;
        // Called once the process and everything of it is killed and reaped (the sandbox
        // removes the cgroup it made for the start). Null: nothing is.
        std::function<void()> whenReaped;
        // True when the process is bwrap running the program in the sandbox: a member of its
        // group ends just after it by design (bwrap's first process in the namespace reports the
        // program's end, then ends itself), which LiveGroupMembers gives a moment (kGroupEndMs)
        // before counting; and it reports the program killed by signal N as the exit status
        // 128 + N, which Status gives back as the signal.
        bool sandboxed = false;
        // The cgroups the start joins before the program runs (see Cgroups::JoinFirst), removed
        // once everything of it is reaped; among them its memory cgroup, if any, which Memory
        // reads.
        std::vector<std::string> cgroups;
        Cgroups::Memory memory;
        // Above 0: no memory cgroup holds the program to this limit, so the resident size of its
        // process group is watched, and the group killed over it; a process whose resource use
        // shows more once it is reaped was over it too.
        std::uint64_t watchLimit = 0;
    };

    // How often the watch (Command::watchLimit) reads the resident size of the group's known
    // members, and every how many of those readings it looks for new members in the process
    // table.
    static constexpr int kWatchMs = 20;
    static constexpr int kWatchScanEvery = 10;

    // The name of the environment variable that carries the mark.
    static constexpr const char* kMarkName = "QUINTOR_ENGINE_MARK";

    // A pidfd for process `pid` (close-on-exec); -1 when it cannot be had.
    static int OpenPidFd(pid_t pid);

    // A fresh mark for the environment of a process to be started ("NAME=value"), unique in
    // this program.
    static std::string NewMark();

    // Kills every process of this user in our process-id namespace marked by a program with id
    // `programId` that is no longer running (not a program now running under a reused id), and
    // returns them; Wine's shared processes are left. They are not ours to reap.
    static std::vector<ChildProcess::LeftProcess> EndLeftoversOf(long programId);

    // Takes over the started process `pid`, leader of its own group, with its pidfd, our ends
    // of its pipes (invalid without pipes), its environment's mark and what of it is spared.
    PosixProcess(pid_t pid, UniqueFd pidFd, UniqueFd input, UniqueFd output, std::string mark,
                 const Command& command);
    ~PosixProcess() override;

    long Id() const override { return m_id; }
    bool WaitFor(int timeoutMs) override;
    ChildProcess::ExitStatus Status() const override { return m_status; }
    int LiveGroupMembers() const override;
    int EndEscaped() override;
    bool Write(std::string_view bytes, int timeoutMs) override;
    ChildProcess::ReadResult Read(std::string& out, int timeoutMs) override;
    void CloseInput() override { m_input.Reset(); }
    ChildProcess::MemoryUse Memory() const override;
    bool OverMemoryLimit() const override;
    void End() override;

  private:
    // The watch's thread (Command::watchLimit): until told to stop, or the group is over the
    // limit and killed.
    void Watch(std::uint64_t limit);
    // Takes the exit status once the process is seen to have ended.
    void MarkEnded();
    // Kills and reaps, round by round, the marked children of ours that are not spared: the
    // descendants that left the group and whose parents have ended. Each round's kills hand
    // their children back to us for the next, until none is left. Returns how many it killed.
    // `keepProgram`: the program itself goes on, when it is one of them (under Wine).
    int EndMarkedOrphans(bool keepProgram) const;
    // Reaps the processes EndEscaped killed that have become our children since (their parents
    // have ended), and forgets those that someone else has reaped.
    void ReapKilled();

    // A process EndEscaped killed whose parent was not us: its id and start time.
    struct Killed {
        pid_t pid;
        unsigned long long start;
    };

    pid_t m_id;
    UniqueFd m_pidFd;   // becomes readable when the process has ended
    UniqueFd m_input;   // with pipes: our end of its standard input
    UniqueFd m_output;  // with pipes: our end of its standard output
    std::string m_mark;
    std::function<bool(const std::string&)> m_spared;
    bool m_orphansOnly;            // EndEscaped ends only what has come back to us
    std::function<void()> m_whenReaped;
    bool m_sandboxed;
    std::vector<Killed> m_killed;  // killed by EndEscaped, not yet reaped
    bool m_ended = false;
    ChildProcess::ExitStatus m_status;
    std::vector<std::string> m_cgroups;
    Cgroups::Memory m_memory;
    std::uint64_t m_watchLimit;  // Command::watchLimit
    bool m_done = false;              // End has run
    ChildProcess::MemoryUse m_final;  // what End knew
    // The watch: the largest resident size of the group seen, and whether it went over.
    std::atomic<std::uint64_t> m_watchPeak{0};
    std::atomic<bool> m_watchOver{false};
    std::mutex m_watchMutex;
    std::condition_variable m_watchWake;
    bool m_watchStop = false;  // under m_watchMutex
    std::thread m_watch;
};

}  // namespace quintor::platform
