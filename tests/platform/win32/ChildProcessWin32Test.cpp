#include "platform/ChildProcess.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/ChildGroups.h"
#include "platform/System.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/StartedChild.h"
#include "tests/support/TestEngines.h"
#include "tests/support/WaitFor.h"

using namespace quintor::platform;

namespace {

constexpr int kLongWaitMs = 20000;  // only ever reached when something is broken
constexpr int kShortWaitMs = 1000;  // long enough under Wine for a hang engine to write its pids

// `dir` as the engine sees its current directory: with backslashes, without the last one.
std::string AsCurrentDir(std::string dir) {
    for (char& c : dir) {
        c = c == '/' ? '\\' : c;
    }
    dir.pop_back();
    return dir;
}

// The engine runs hidden in the work directory, with no arguments, and none of our handles
// (not even one made inheritable) besides its standard handles: the null device, or the pipes
// and the error log when asked for.
TEST(ChildProcessWin32Test, StartsCleanInTheWorkDirectory) {
    ScratchDir dir;
    // The handle's value lies above every handle the child opens of its own (made after a few
    // hundred others), so one open there under that value can only be ours, inherited.
    std::vector<HANDLE> below;
    for (int i = 0; i < 500; ++i) {
        below.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE leaked = CreateEventW(&inherit, TRUE, FALSE, nullptr);
    for (HANDLE h : below) {
        CloseHandle(h);
    }
    ASSERT_NE(leaked, nullptr);
    const std::string value = std::to_string(reinterpret_cast<std::uintptr_t>(leaked));
    const struct {
        bool pipes;
        std::string errorLog;
        std::string handles;
    } cases[] = {
        {false, "", "stdin device\nstdout device\nstderr device\n"},
        {true, dir.Path() + "engine.log", "stdin pipe\nstdout pipe\nstderr file\n"},
    };
    for (const auto& c : cases) {
        SetEnvironmentVariableA("QUINTOR_TEST_HANDLE", value.c_str());
        ChildProcess child =
            Started(ChildProcess::Start(TestEngine("report"), dir.Path(), {c.pipes, c.errorLog}));
        SetEnvironmentVariableA("QUINTOR_TEST_HANDLE", nullptr);
        ASSERT_TRUE(child.Started());
        EXPECT_TRUE(child.WaitFor(kLongWaitMs));
        child.Finish();
        EXPECT_EQ(
            ReadBytes(dir.Path() + "report.txt"),
            "argc 1\ncwd " + AsCurrentDir(dir.Path()) + "\n" + c.handles + "test handle closed\n");
        EXPECT_EQ(ReadBytes(dir.Path() + "tah.dat"), "0,0");
    }
    CloseHandle(leaked);
}

// Arguments come back from the command line as given, whatever blanks, quotes and backslashes
// they hold (the C runtime's rules: backslashes double only before a quote), and in UTF-8.
TEST(ChildProcessWin32Test, ArgumentsComeBackAsGiven) {
    ScratchDir dir;
    ChildProcess::Streams streams;
    streams.arguments = {"",
                         "a b",
                         "say \"hi\"",
                         "dir\\",
                         "dir with blank\\",
                         "a\\\\\"b",
                         "\\\\server\\share",
                         "tab\there",
                         "\"",
                         "\xc3\xbc"};
    ChildProcess child = Started(ChildProcess::Start(TestEngine("report"), dir.Path(), streams));
    ASSERT_TRUE(child.Started());
    EXPECT_TRUE(child.WaitFor(kLongWaitMs));
    child.Finish();
    const std::string report = ReadBytes(dir.Path() + "report.txt");
    std::string expected;
    for (const std::string& argument : streams.arguments) {
        expected += "arg " + argument + "\n";
    }
    ASSERT_NE(report.find("\narg "), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.find("\narg ") + 1), expected);
    EXPECT_EQ(report.rfind("argc 11\n", 0), 0u) << report;
}

// Files that cannot run make the start fail with the system's error, and so does a work
// directory that does not exist.
TEST(ChildProcessWin32Test, UnrunnableFilesFailToStart) {
    ScratchDir dir;
    const std::string text = dir.Path() + "text.exe";
    std::ofstream(text) << "0,0\n";
    const struct {
        std::string path;
        std::string reason;  // empty: any
    } cases[] = {
        {dir.Path() + "missing.exe", "no such file"}, {text, ""}, {dir.Path(), "is a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const quintor::Result<ChildProcess> child = ChildProcess::Start(c.path, dir.Path());
        ASSERT_FALSE(child.Ok());
        EXPECT_FALSE(child.Message().empty());
        if (!c.reason.empty()) {
            EXPECT_EQ(child.Message(), c.reason);
        }
    }
    EXPECT_FALSE(ChildProcess::Start(TrivialEngine(), dir.Path() + "nowhere\\").Ok());
    EXPECT_EQ(ChildGroups::Count(), 0);
}

// A wait that runs out leaves the engine and the process it started running until Finish,
// which ends both through the job: TerminateProcess alone would leave the second running.
TEST(ChildProcessWin32Test, FinishKillsTheWholeJob) {
    ScratchDir dir;
    ChildProcess child = Started(ChildProcess::Start(TestEngine("hang-child"), dir.Path()));
    ASSERT_TRUE(child.Started());
    EXPECT_FALSE(child.WaitFor(kShortWaitMs));
    const std::vector<long> pids = HangPids(dir.Path());
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_EQ(ChildGroups::Count(), 1);
    child.Finish();
    EXPECT_FALSE(child.Started());
    EXPECT_TRUE(ProcessGone(pids[0]));
    EXPECT_TRUE(ProcessGone(pids[1]));
    EXPECT_EQ(ChildGroups::Count(), 0);
    child.Finish();  // harmless twice
}

// KillAllChildren, called from another thread as a signal-waiting thread would, ends a wait in
// progress with the engine and everything it started.
TEST(ChildProcessWin32Test, KillAllChildrenEndsRunningWaits) {
    ScratchDir dir;
    ChildProcess child = Started(ChildProcess::Start(TestEngine("hang-child"), dir.Path()));
    ASSERT_TRUE(child.Started());
    std::thread killer([] {
        System::Sleep(kShortWaitMs);
        KillAllChildren();
    });
    EXPECT_TRUE(child.WaitFor(kLongWaitMs));
    killer.join();
    const std::vector<long> pids = HangPids(dir.Path());
    child.Finish();
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(ProcessGone(pids[0]));
    EXPECT_TRUE(ProcessGone(pids[1]));
}

// A descendant started away from the engine's console and in a process group of its own outlives
// the engine's crash, and is ended with it: the job holds it all the same.
TEST(ChildProcessWin32Test, FinishEndsDetachedDescendants) {
    ScratchDir dir;
    ChildProcess child = Started(ChildProcess::Start(TestEngine("detach"), dir.Path()));
    ASSERT_TRUE(child.WaitFor(kLongWaitMs));
    const std::vector<long> pids = HangPids(dir.Path());
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_FALSE(ProcessGone(pids[1]));
    child.Finish();
    EXPECT_TRUE(ProcessGone(pids[1]));
}

// At a game's end the job's processes whose parents have ended are ended (the detached copy of
// the crashed engine); a child whose parent still runs is the engine's own business.
TEST(ChildProcessWin32Test, EndEscapedDescendantsEndsOnlyOrphans) {
    ScratchDir hangDir, detachDir;
    ChildProcess hang = Started(ChildProcess::Start(TestEngine("hang-child"), hangDir.Path()));
    std::vector<long> pids;
    ASSERT_TRUE(WaitFor([&] { return (pids = HangPids(hangDir.Path())).size() == 2; }));
    EXPECT_EQ(hang.EndEscapedDescendants(), 0);
    EXPECT_FALSE(ProcessGone(pids[1]));
    hang.Finish();

    ChildProcess detach = Started(ChildProcess::Start(TestEngine("detach"), detachDir.Path()));
    ASSERT_TRUE(detach.WaitFor(kLongWaitMs));
    pids = HangPids(detachDir.Path());
    ASSERT_EQ(pids.size(), 2u);
    // Under Wine the crash also starts a debugger beside the copy: ended with it.
    EXPECT_GE(detach.EndEscapedDescendants(), 1);
    EXPECT_TRUE(ProcessGone(pids[1]));
    detach.Finish();
}

// How the process ended: its exit code, or the exception that killed it; nothing for one that
// was killed at the time-out.
TEST(ChildProcessWin32Test, StatusTellsHowTheProcessEnded) {
    using Kind = ChildProcess::ExitStatus::Kind;
    ScratchDir dir;
    const struct {
        std::string program;
        Kind kind;
        unsigned code;
    } cases[] = {
        {TestEngine("report"), Kind::Exited, 0},
        {TestEngine("crash"), Kind::Signaled, 0xC0000005u},
    };
    for (const auto& c : cases) {
        ChildProcess child = Started(ChildProcess::Start(c.program, dir.Path()));
        ASSERT_TRUE(child.Started()) << c.program;
        ASSERT_TRUE(child.WaitFor(kLongWaitMs));
        EXPECT_EQ(child.Status().kind, c.kind) << c.program;
        EXPECT_EQ(static_cast<unsigned>(child.Status().code), c.code) << c.program;
        child.Finish();
    }
    EXPECT_EQ(System::SignalName(static_cast<int>(0xC0000005u)), "STATUS_ACCESS_VIOLATION");
    ChildProcess hang = Started(ChildProcess::Start(TestEngine("hang"), dir.Path()));
    EXPECT_FALSE(hang.WaitFor(kShortWaitMs));
    hang.Finish();
    EXPECT_EQ(hang.Status().kind, Kind::Unknown) << "killed at the time-out";
}

// A process that ends but leaves one running in its job is caught with the leftover, which
// Finish then ends. (Wine lists a process in its job only once it has started up, which may be
// a moment after its parent has ended: hence the wait for the count.)
TEST(ChildProcessWin32Test, LiveGroupMembersCountsWhatOutlivesTheProcess) {
    ScratchDir dir;
    ChildProcess child = Started(ChildProcess::Start(TestEngine("leave-child"), dir.Path()));
    ASSERT_TRUE(child.WaitFor(kLongWaitMs));
    const long long deadline = System::MonotonicMs() + kLongWaitMs;
    while (child.LiveGroupMembers() == 0 && System::MonotonicMs() < deadline) {
        System::Sleep(10);
    }
    EXPECT_EQ(child.LiveGroupMembers(), 1);
    child.Finish();
    ChildProcess clean = Started(ChildProcess::Start(TestEngine("report"), dir.Path()));
    ASSERT_TRUE(clean.WaitFor(kLongWaitMs));
    EXPECT_EQ(clean.LiveGroupMembers(), 0);
}

// A descendant that holds the program's pipes keeps nothing alive: while the program hangs, a
// read times out and Finish ends both; once the program has ended, a read says Closed at once
// although the descendant still holds its output.
TEST(ChildProcessWin32Test, PipesHeldByDescendants) {
    using Result = ChildProcess::ReadResult;
    ScratchDir dir;
    ChildProcess hang =
        Started(ChildProcess::Start(TestEngine("pipe-child"), dir.Path(), {true, {}}));
    ASSERT_TRUE(hang.Started());
    std::string out;
    ASSERT_EQ(hang.Read(out, kLongWaitMs), Result::Data);
    EXPECT_EQ(out, "OK\r\n");
    std::vector<long> pids;
    ASSERT_TRUE(WaitFor([&] { return (pids = HangPids(dir.Path())).size() == 2; }));
    EXPECT_EQ(hang.Read(out, kShortWaitMs), Result::TimedOut);
    hang.Finish();
    EXPECT_TRUE(ProcessGone(pids[0]));
    EXPECT_TRUE(ProcessGone(pids[1]));

    std::remove((dir.Path() + "pids.txt").c_str());
    ChildProcess orphan =
        Started(ChildProcess::Start(TestEngine("pipe-orphan"), dir.Path(), {true, {}}));
    ASSERT_TRUE(orphan.Started());
    const long long start = System::MonotonicMs();
    EXPECT_EQ(orphan.Read(out, kLongWaitMs), Result::Closed);
    EXPECT_LT(System::MonotonicMs() - start, kLongWaitMs);
    pids = HangPids(dir.Path());
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_FALSE(ProcessGone(pids[1])) << "it holds the pipes";
    orphan.Finish();
    EXPECT_TRUE(ProcessGone(pids[1]));
    EXPECT_TRUE(NoChildren());
}

// Our ends of the pipes, their event and the log go with Finish, with a move, and with a failed
// start: rounds of them leave as many handles open as before.
TEST(ChildProcessWin32Test, PipesLeaveNoHandleBehind) {
    ScratchDir dir;
    const auto round = [&dir] {
        ChildProcess child = Started(ChildProcess::Start(LineTestEngine("chatty"), dir.Path(),
                                                         {true, dir.Path() + "engine.log"}));
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(child.Write("START 20\r\n", kLongWaitMs));
        std::string out;
        ASSERT_EQ(child.Read(out, kLongWaitMs), ChildProcess::ReadResult::Data);
        ChildProcess moved = std::move(child);
        moved = Started(ChildProcess::Start(LineTestEngine("chatty"), dir.Path(), {true, {}}));
        moved.CloseInput();
        moved.Finish();
        EXPECT_FALSE(ChildProcess::Start(LineTestEngine("chatty"), dir.Path(),
                                         {true, dir.Path() + "missing/engine.log"})
                         .Ok());
    };
    // How many handles this process has open, found by their values (multiples of 4, far
    // below 0x4000 in a test that holds a few hundred at most).
    const auto openHandles = [] {
        int count = 0;
        DWORD flags = 0;
        for (std::uintptr_t value = 4; value < 0x4000; value += 4) {
            count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0;
        }
        return count;
    };
    round();  // the first start may open what the system keeps for later ones
    const int before = openHandles();
    for (int i = 0; i < 3; ++i) {
        round();
    }
    EXPECT_EQ(openHandles(), before);
}

}  // namespace
