// The pipes and the error log of a started program, on Linux and Windows alike, with the line
// engines the build makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Affinity.h"
#include "platform/ChildProcess.h"
#include "platform/System.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/StartedChild.h"
#include "tests/support/TestEngines.h"

using namespace quintor::platform;

namespace {

constexpr int kLongWaitMs = 10000;  // only ever reached when something is broken
constexpr int kShortWaitMs = 200;   // a deadline that is meant to pass: nothing comes

// With pipes: a line written reaches the child's standard input and its answer comes back on
// its output; its standard error is appended to the log; a child that has ended reads as Closed,
// and writing to it fails without a SIGPIPE for us.
TEST(ChildProcessTest, PipesCarryLinesBothWays) {
    ScratchDir dir;
    const std::string log = dir.Path() + "engine.log";
    ChildProcess child =
        Started(ChildProcess::Start(EnginePath("line/test-chatty"), dir.Path(), {true, log}));
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Write("START 20\r\nBEGIN\r\n", kLongWaitMs));
    std::string out;
    while (out.find("\r\n", out.find("OK\r\n") + 4) == std::string::npos) {
        ASSERT_EQ(child.Read(out, kLongWaitMs), ChildProcess::ReadResult::Data) << out;
    }
    EXPECT_EQ(out, "OK\r\nMESSAGE 3,3\rDEBUG 4,4\r0,0\r\n");
    EXPECT_EQ(child.Read(out, kShortWaitMs), ChildProcess::ReadResult::TimedOut);
    EXPECT_EQ(ReadBytes(log), "chatty is thinking\n");
    ASSERT_TRUE(child.Write("END\r\n", kLongWaitMs));
    child.CloseInput();
    EXPECT_TRUE(child.WaitFor(kLongWaitMs));
    EXPECT_EQ(child.Read(out, kShortWaitMs), ChildProcess::ReadResult::Closed);
    EXPECT_FALSE(child.Write("START 20\r\n", kShortWaitMs));
    child.Finish();
    EXPECT_TRUE(NoChildren());
}

// A child that crashes mid-exchange: the read wakes at its end, not at the deadline.
TEST(ChildProcessTest, ReadWakesWhenTheChildDies) {
    ScratchDir dir;
    ChildProcess child =
        Started(ChildProcess::Start(EnginePath("line/test-crash"), dir.Path(), {true, {}}));
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Write("START 20\r\nBEGIN\r\nTURN 9,9\r\nTURN 9,8\r\n", kLongWaitMs));
    std::string out;
    const long long start = System::MonotonicMs();
    while (child.Read(out, kLongWaitMs) == ChildProcess::ReadResult::Data) {
    }
    EXPECT_LT(System::MonotonicMs() - start, kLongWaitMs);
    EXPECT_EQ(out, "OK\r\n0,0\r\n1,0\r\n");
    ASSERT_TRUE(child.WaitFor(kLongWaitMs));
    EXPECT_EQ(child.Status().kind, ChildProcess::ExitStatus::Kind::Signaled);
    EXPECT_EQ(child.Status().code, MemoryFaultStatus());
}

// Writing to a program that stopped reading gives up at the deadline once the pipe is full.
TEST(ChildProcessTest, WriteGivesUpWhenTheChildStopsReading) {
    ScratchDir dir;
    ChildProcess child =
        Started(ChildProcess::Start(LineTestEngine("hang"), dir.Path(), {true, {}}));
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Write("START 20\r\nBEGIN\r\nTURN 9,9\r\nTURN 9,8\r\n", kLongWaitMs));
    std::string out;
    while (out.find("1,0\r\n") == std::string::npos) {
        ASSERT_EQ(child.Read(out, kLongWaitMs), ChildProcess::ReadResult::Data) << out;
    }
    const long long start = System::MonotonicMs();
    EXPECT_FALSE(child.Write(std::string(4 << 20, 'x'), kShortWaitMs));
    EXPECT_LT(System::MonotonicMs() - start, kLongWaitMs);
    EXPECT_FALSE(child.WaitFor(0));
    EXPECT_FALSE(NoChildren());
    child.Finish();
    EXPECT_TRUE(NoChildren());
}

// An error log that cannot be opened makes the start fail; one that is missing is created.
TEST(ChildProcessTest, ErrorLogMustOpen) {
    ScratchDir dir;
    const quintor::Result<ChildProcess> failed = ChildProcess::Start(
        LineTestEngine("chatty"), dir.Path(), {true, dir.Path() + "missing/engine.log"});
    ASSERT_FALSE(failed.Ok());
    // The system's words for the missing directory follow the path.
    const std::string head = "cannot open its log " + dir.Path() + "missing/engine.log: ";
    EXPECT_EQ(failed.Message().substr(0, head.size()), head);
    EXPECT_GT(failed.Message().size(), head.size());
    ChildProcess child = Started(
        ChildProcess::Start(LineTestEngine("chatty"), dir.Path(), {false, dir.Path() + "new.log"}));
    ASSERT_TRUE(child.Started());
    EXPECT_TRUE(child.WaitFor(kLongWaitMs));  // the null device as input: it ends at once
    child.Finish();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() + "new.log"));
}

// A relative error log counts from our current directory, as every other path we are given
// does, not from the program's work directory.
TEST(ChildProcessTest, RelativeErrorLogCountsFromOurDirectory) {
    ScratchDir dir;
    const std::string work = dir.Path() + "work/";
    std::filesystem::create_directory(work);
    const std::filesystem::path ours = std::filesystem::current_path();
    // With its drive, on Windows: the scratch directory may be on another one.
    const std::string engine = std::filesystem::absolute(LineTestEngine("chatty")).string();
    std::filesystem::current_path(dir.Path());
    ChildProcess child = Started(ChildProcess::Start(engine, work, {true, "relative.log"}));
    std::filesystem::current_path(ours);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Write("START 20\r\nBEGIN\r\n", kLongWaitMs));
    std::string out;
    while (out.find("0,0\r\n") == std::string::npos) {
        ASSERT_EQ(child.Read(out, kLongWaitMs), ChildProcess::ReadResult::Data) << out;
    }
    child.Finish();
    EXPECT_EQ(ReadBytes(dir.Path() + "relative.log"), "chatty is thinking\n");
}

// A program started on given CPUs runs on those alone (the engine reports its own), and the
// starter keeps its own CPUs; a CPU the machine does not have makes the start fail, with the
// reason.
TEST(ChildProcessTest, StartsOnTheCpusAsked) {
    const quintor::Result<std::vector<int>> usable = Affinity::UsableCpus();
    ASSERT_TRUE(usable) << usable.Message();
    ASSERT_FALSE(usable->empty());
    ScratchDir dir;
    const std::string log = dir.Path() + "engine.log";
    const int last = usable->back();
    ChildProcess child = Started(
        ChildProcess::Start(LineTestEngine("cpus"), dir.Path(), {true, log, {}, {last}}));
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(Affinity::UsableCpus().Value(), *usable);
    ASSERT_TRUE(child.Write("START 20\r\n", kLongWaitMs));
    std::string out;
    while (out.find("OK\r\n") == std::string::npos) {
        ASSERT_EQ(child.Read(out, kLongWaitMs), ChildProcess::ReadResult::Data) << out;
    }
    child.Finish();
    EXPECT_EQ(ReadBytes(log), "cpus " + std::to_string(last) + "\n");

    // A CPU the machine does not have (a mask outside ours is not refused: a program may widen
    // what it was given).
    if (std::thread::hardware_concurrency() < 64) {
        const quintor::Result<ChildProcess> refused =
            ChildProcess::Start(LineTestEngine("cpus"), dir.Path(), {true, {}, {}, {63}});
        ASSERT_FALSE(refused.Ok());
        const std::string head = "cannot be pinned to CPU 63: ";
        EXPECT_EQ(refused.Message().substr(0, head.size()), head) << refused.Message();
        EXPECT_GT(refused.Message().size(), head.size());
    }
    EXPECT_TRUE(NoChildren());
}

}  // namespace
