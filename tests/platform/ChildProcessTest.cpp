#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/ChildGroups.h"
#include "platform/System.h"
#include "tests/support/MarkedProcesses.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/StartedChild.h"
#include "tests/support/TestEngines.h"
#include "tests/support/WaitFor.h"

using namespace quintor::platform;

namespace {

constexpr int kLongWaitMs = 10000;  // only ever reached when something is broken

// Waits until the hang engine in `dir` has written `count` process ids (its own, then its
// child's): it runs, and so does its child. The ids; fewer when it never got that far.
std::vector<long> RunningHangPids(const std::string& dir, std::size_t count) {
    std::vector<long> pids;
    WaitFor([&] { return (pids = HangPids(dir)).size() >= count; });
    return pids;
}

// The child starts with nothing of ours but the null device on 0, 1 and 2: no other descriptor
// (this one, made without close-on-exec, included), leading its own process group, in the work
// directory, with no arguments.
TEST(ChildProcessTest, StartsCleanInItsOwnGroup) {
    ScratchDir dir;
    const int leaked = open("/dev/null", O_RDONLY);  // deliberately inheritable
    ASSERT_GE(leaked, 0);
    ChildProcess child = Started(ChildProcess::Start(TestEngine("report"), dir.Path()));
    close(leaked);
    ASSERT_TRUE(child.Started());
    EXPECT_TRUE(child.WaitFor(kLongWaitMs));
    child.Finish();
    EXPECT_EQ(ReadBytes(dir.Path() + "report.txt"),
              "fds 0 1 2 \npgid 1\nargc 1\nstdin /dev/null\n");
    EXPECT_EQ(ReadBytes(dir.Path() + "tah.dat"), "0,0");
}

// Arguments reach the program one by one as given: no shell splits, expands or unquotes them.
TEST(ChildProcessTest, ArgumentsReachTheProgramAsGiven) {
    ScratchDir dir;
    ChildProcess::Streams streams;
    streams.arguments = {"", "a b", "say \"hi\"", "back\\slash\\", "$HOME", "*", "-x", "\xc3\xbc"};
    ChildProcess child = Started(ChildProcess::Start(TestEngine("report"), dir.Path(), streams));
    ASSERT_TRUE(child.Started());
    EXPECT_TRUE(child.WaitFor(kLongWaitMs));
    child.Finish();
    EXPECT_EQ(ReadBytes(dir.Path() + "report.txt"),
              "fds 0 1 2 \npgid 1\nargc 9\nstdin /dev/null\narg \narg a b\narg say \"hi\"\n"
              "arg back\\slash\\\narg $HOME\narg *\narg -x\narg \xc3\xbc\n");
}

// Every kind of file that cannot run makes the start fail, without a child left over, and the
// failure says in words what is wrong with the file.
TEST(ChildProcessTest, UnrunnableFilesFailToStartWithTheReason) {
    ScratchDir dir;
    const std::string text = dir.Path() + "text";
    std::ofstream(text) << "0,0\n";
    chmod(text.c_str(), 0700);  // executable, but not a program
    const std::string plain = dir.Path() + "plain";
    std::ofstream(plain) << "#!/bin/sh\n";  // a script without execute permission
    const std::string noShell = dir.Path() + "no-shell";
    std::ofstream(noShell) << "#!/nowhere/sh\n";
    chmod(noShell.c_str(), 0700);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.Path() + "missing", "no such file"},
        {text, "not an executable format"},
        {plain, "no run permission"},
        {dir.Path(), "is a directory"},
        {noShell, "the interpreter or loader it names is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const quintor::Result<ChildProcess> child = ChildProcess::Start(c.path, dir.Path());
        ASSERT_FALSE(child.Ok());
        EXPECT_EQ(child.Message(), c.reason);
    }
    EXPECT_FALSE(ChildProcess::Start(TrivialEngine(), dir.Path() + "nowhere/").Ok());
    EXPECT_TRUE(NoChildren());
}

// A wait that runs out leaves the engine and the child it started running until Finish, which
// kills and reaps both: none of them is left, not even as a zombie.
TEST(ChildProcessTest, FinishKillsTheWholeGroup) {
    ScratchDir dir;
    ChildProcess child = Started(ChildProcess::Start(TestEngine("hang-child"), dir.Path()));
    ASSERT_TRUE(child.Started());
    const std::vector<long> pids = RunningHangPids(dir.Path(), 2);
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_FALSE(child.WaitFor(0));
    EXPECT_EQ(ChildGroups::Count(), 1);
    child.Finish();
    EXPECT_FALSE(child.Started());
    EXPECT_TRUE(ProcessGone(pids[0]));
    EXPECT_TRUE(ProcessGone(pids[1]));
    EXPECT_EQ(ChildGroups::Count(), 0);
    child.Finish();  // harmless twice
}

// A process that has moved out of its group into ours is still killed and reaped.
TEST(ChildProcessTest, FinishReachesAProcessThatLeftItsGroup) {
    ScratchDir dir;
    ChildProcess child = Started(ChildProcess::Start(TestEngine("escape"), dir.Path()));
    ASSERT_TRUE(child.Started());
    const std::vector<long> pids = RunningHangPids(dir.Path(), 1);
    ASSERT_EQ(pids.size(), 1u);
    EXPECT_FALSE(child.WaitFor(0));
    EXPECT_EQ(getpgid(static_cast<pid_t>(pids[0])), getpgid(0));
    child.Finish();
    EXPECT_TRUE(ProcessGone(pids[0]));
    EXPECT_TRUE(NoChildren());
}

// A descendant that leaves the engine's group and session (setsid) outlives the engine's crash,
// handed back to us as an orphan, and is ended when its engine is finished: each engine's by its
// own Finish, not by another's.
TEST(ChildProcessTest, FinishEndsDescendantsThatLeftTheGroup) {
    ScratchDir firstDir, secondDir;
    ChildProcess first = Started(ChildProcess::Start(TestEngine("detach"), firstDir.Path()));
    ChildProcess second = Started(ChildProcess::Start(TestEngine("detach"), secondDir.Path()));
    ASSERT_TRUE(first.WaitFor(kLongWaitMs));
    ASSERT_TRUE(second.WaitFor(kLongWaitMs));
    EXPECT_EQ(first.Status().kind, ChildProcess::ExitStatus::Kind::Signaled);
    const std::vector<long> firstPids = HangPids(firstDir.Path());
    const std::vector<long> secondPids = HangPids(secondDir.Path());
    ASSERT_EQ(firstPids.size(), 2u);
    ASSERT_EQ(secondPids.size(), 2u);
    EXPECT_NE(getsid(static_cast<pid_t>(firstPids[1])), getsid(0));
    EXPECT_FALSE(ProcessEnded(firstPids[1]));
    first.Finish();
    EXPECT_TRUE(ProcessGone(firstPids[1]));
    EXPECT_FALSE(ProcessEnded(secondPids[1]));
    second.Finish();
    EXPECT_TRUE(ProcessGone(secondPids[1]));
    EXPECT_TRUE(NoChildren());
}

// Reads from `child` until `out` holds `lines` line ends; false when the child stops answering.
bool ReadLines(ChildProcess& child, std::string& out, int lines) {
    auto ends = [&] { return static_cast<int>(std::count(out.begin(), out.end(), '\n')); };
    while (ends() < lines) {
        if (child.Read(out, kLongWaitMs) != ChildProcess::ReadResult::Data) {
            return false;
        }
    }
    return true;
}

// At the end of a game the descendants that left the engine's group and session are ended while
// the engine plays on; those it killed that it never reaped (zombies of the engine) are reaped
// once the engine has ended and they have come back to us.
TEST(ChildProcessTest, EndEscapedDescendantsKeepsTheEnginePlaying) {
    ScratchDir dir;
    ChildProcess engine = Started(
        ChildProcess::Start(EnginePath("line/detach"), dir.Path(), {true, {}}));
    ASSERT_TRUE(engine.Write("START 20\r\nBEGIN\r\nTURN 9,9\r\n", kLongWaitMs));
    std::string out;
    ASSERT_TRUE(ReadLines(engine, out, 3)) << out;
    std::vector<long> daemons;
    ASSERT_TRUE(WaitFor([&] {
        return (daemons = MarkedProcesses(getpid()).sessionLeaders).size() == 2;
    }));
    EXPECT_EQ(engine.EndEscapedDescendants(), 2);
    for (const long daemon : daemons) {
        EXPECT_TRUE(WaitFor([&] { return ProcessEnded(daemon); }));  // a kill lands a moment later
    }
    EXPECT_FALSE(engine.WaitFor(0));
    ASSERT_TRUE(engine.Write("TURN 9,8\r\n", kLongWaitMs));
    ASSERT_TRUE(ReadLines(engine, out, 4)) << out;
    ASSERT_TRUE(WaitFor([&] { return MarkedProcesses(getpid()).sessionLeaders.size() == 1; }));
    EXPECT_EQ(engine.EndEscapedDescendants(), 1);
    EXPECT_EQ(engine.EndEscapedDescendants(), 0);
    engine.Finish();
    for (const long daemon : daemons) {
        EXPECT_TRUE(ProcessGone(daemon));
    }
    EXPECT_TRUE(NoChildren());
}

// A child that stays in the engine's group is the engine's own business until the engine ends.
TEST(ChildProcessTest, EndEscapedDescendantsLeavesTheGroupAlone) {
    ScratchDir dir;
    ChildProcess child = Started(ChildProcess::Start(TestEngine("hang-child"), dir.Path()));
    const std::vector<long> pids = RunningHangPids(dir.Path(), 2);
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_EQ(child.EndEscapedDescendants(), 0);
    EXPECT_FALSE(ProcessEnded(pids[0]));
    EXPECT_FALSE(ProcessEnded(pids[1]));
    child.Finish();
    EXPECT_TRUE(ProcessGone(pids[1]));
    EXPECT_TRUE(NoChildren());
}

// A program killed outright leaves its engines' marked processes to a later program, which ends
// them once that program no longer runs, and never those of a program still running.
TEST(ChildProcessTest, EndLeftoversOfEndsOnlyWhatAnEndedProgramLeft) {
    ScratchDir dir;
    prctl(PR_SET_CHILD_SUBREAPER, 1);  // the leftovers come back to us, to be reaped here
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t program = fork();
    if (program == 0) {
        close(ready[0]);
        ChildProcess child = Started(ChildProcess::Start(TestEngine("hang-child"), dir.Path()));
        RunningHangPids(dir.Path(), 2);
        static_cast<void>(write(ready[1], "r", 1));
        for (;;) {
            pause();  // until the test kills it outright
        }
    }
    ASSERT_GT(program, 0);
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    const std::vector<long> pids = HangPids(dir.Path());
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(ChildProcess::EndLeftoversOf(program).empty());  // it still runs
    EXPECT_FALSE(ProcessEnded(pids[0]));
    kill(program, SIGKILL);
    ASSERT_EQ(waitpid(program, nullptr, 0), program);
    std::vector<ChildProcess::LeftProcess> ended = ChildProcess::EndLeftoversOf(program);
    std::sort(ended.begin(), ended.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(std::vector<long>({ended[0].id, ended[1].id}), pids);
    EXPECT_EQ(ended[0].command, TestEngine("hang-child"));
    EXPECT_TRUE(WaitFor([&] {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        return ProcessGone(pids[0]) && ProcessGone(pids[1]);
    }));
    EXPECT_TRUE(ChildProcess::EndLeftoversOf(program).empty());
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A program that exits while its engine runs kills the engine on the way out.
TEST(ChildProcessTest, ExitKillsRunningChildren) {
    ScratchDir dir;
    prctl(PR_SET_CHILD_SUBREAPER, 1);  // the engine comes back to us when its program ends
    std::fflush(nullptr);
    const pid_t program = fork();
    if (program == 0) {
        ChildProcess child = Started(ChildProcess::Start(TestEngine("hang"), dir.Path()));
        RunningHangPids(dir.Path(), 1);
        std::exit(0);  // no destructor runs
    }
    ASSERT_GT(program, 0);
    ASSERT_EQ(waitpid(program, nullptr, 0), program);
    const std::vector<long> pids = HangPids(dir.Path());
    ASSERT_EQ(pids.size(), 1u);
    const pid_t engine = static_cast<pid_t>(pids[0]);
    const int engineFd = static_cast<int>(syscall(SYS_pidfd_open, engine, 0));
    ASSERT_GE(engineFd, 0);
    pollfd pfd{engineFd, POLLIN, 0};
    EXPECT_EQ(poll(&pfd, 1, kLongWaitMs), 1);  // it ends instead of hanging on
    close(engineFd);
    int status = 0;
    ASSERT_EQ(waitpid(engine, &status, WNOHANG), engine);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// The destructor reaps as Finish does.
TEST(ChildProcessTest, DestructorReaps) {
    ScratchDir dir;
    {
        ChildProcess child = Started(ChildProcess::Start(TestEngine("hang"), dir.Path()));
        ASSERT_TRUE(child.Started());
        ChildProcess moved = std::move(child);
        EXPECT_FALSE(child.Started());
        EXPECT_FALSE(moved.WaitFor(0));
    }
    EXPECT_TRUE(NoChildren());
}

// KillAllChildren, called from another thread as a signal-waiting thread would, ends a wait in
// progress: the wait reports the engine's end, not a time-out.
TEST(ChildProcessTest, KillAllChildrenEndsRunningWaits) {
    ScratchDir dir;
    ChildProcess child = Started(ChildProcess::Start(TestEngine("hang-child"), dir.Path()));
    ASSERT_TRUE(child.Started());
    // Once both processes run, most likely while the wait below is under way; a kill before it
    // began would be seen by the wait as the end all the same.
    std::thread killer([&dir] {
        RunningHangPids(dir.Path(), 2);
        KillAllChildren();
    });
    EXPECT_TRUE(child.WaitFor(kLongWaitMs));
    killer.join();
    const std::vector<long> pids = HangPids(dir.Path());
    child.Finish();
    for (long pid : pids) {
        EXPECT_TRUE(ProcessGone(pid));
    }
}

// StopAllChildren, for a program that is stopping: the running engine is killed, and a start
// afterwards starts nothing. The stop cannot be undone, so it runs in a program of its own.
TEST(ChildProcessTest, StopAllChildrenKillsAndRefusesNewStarts) {
    ScratchDir dir;
    std::fflush(nullptr);
    const pid_t program = fork();
    if (program == 0) {
        ChildProcess running = Started(ChildProcess::Start(TestEngine("hang"), dir.Path()));
        StopAllChildren();
        const bool killed = running.WaitFor(kLongWaitMs);
        const quintor::Result<ChildProcess> late =
            ChildProcess::Start(TestEngine("hang"), dir.Path());
        running.Finish();  // reaped here: it would come back to the test as a zombie
        _exit(killed && !late.Ok() && late.Message() == "the program is stopping" ? 0 : 1);
    }
    ASSERT_GT(program, 0);
    int status = -1;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A script in `dir` running the shell commands `body`.
std::string Script(const ScratchDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.Path() + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
}

// How the process ended is known once the wait has seen it end: an exit with its code, or the
// signal that killed it.
TEST(ChildProcessTest, StatusTellsHowTheProcessEnded) {
    using Kind = ChildProcess::ExitStatus::Kind;
    ScratchDir dir;
    const struct {
        std::string program;
        Kind kind;
        int code;
    } cases[] = {
        {TestEngine("report"), Kind::Exited, 0},
        {Script(dir, "three", "exit 3"), Kind::Exited, 3},
        {TestEngine("crash"), Kind::Signaled, SIGSEGV},
    };
    for (const auto& c : cases) {
        ChildProcess child = Started(ChildProcess::Start(c.program, dir.Path()));
        ASSERT_TRUE(child.Started()) << c.program;
        EXPECT_EQ(child.Status().kind, Kind::Unknown) << "before the wait";
        ASSERT_TRUE(child.WaitFor(kLongWaitMs));
        EXPECT_EQ(child.Status().kind, c.kind) << c.program;
        EXPECT_EQ(child.Status().code, c.code) << c.program;
        child.Finish();
    }
    ChildProcess hang = Started(ChildProcess::Start(TestEngine("hang"), dir.Path()));
    EXPECT_FALSE(hang.WaitFor(0));
    hang.Finish();
    EXPECT_EQ(hang.Status().kind, Kind::Unknown) << "killed at the time-out";
    EXPECT_TRUE(NoChildren());
}

// A process that ends but leaves a child running in its group is caught with the leftover; one
// that leaves nothing is not. Finish still ends the leftover.
TEST(ChildProcessTest, LiveGroupMembersCountsWhatOutlivesTheProcess) {
    ScratchDir dir;
    const struct {
        std::string body;
        int leftovers;
    } cases[] = {
        {"sleep 30 & echo $! > leftover.txt; exit 0", 1},
        {"sleep 0; exit 0", 0},
    };
    for (const auto& c : cases) {
        ChildProcess child =
            Started(ChildProcess::Start(Script(dir, "leaves", c.body), dir.Path()));
        ASSERT_TRUE(child.WaitFor(kLongWaitMs));
        EXPECT_EQ(child.LiveGroupMembers(), c.leftovers) << c.body;
        child.Finish();
    }
    EXPECT_TRUE(ProcessGone(std::stol(ReadBytes(dir.Path() + "leftover.txt"))));
    EXPECT_TRUE(NoChildren());
}

}  // namespace
