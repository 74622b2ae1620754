// The engine log: its cap holds for the referee's lines and, after Enforce, for what the engine
// wrote itself; the cut is marked once.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/EngineLog.h"
#include "engine/ErrorTail.h"
#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"

using namespace quintor::engine;

namespace {

constexpr const char* kMark = "[quintor: the log reached its limit of 100 bytes;";

TEST(EngineLogTest, CapIsKeptAndMarkedOnce) {
    ScratchDir dir;
    auto log = EngineLog::Open(dir.Path() + "e.log", 100);
    ASSERT_TRUE(log) << log.Message();
    for (int i = 0; i < 20; ++i) {
        (*log)->Write("line " + std::to_string(i));
    }
    std::string text = ReadBytes(dir.Path() + "e.log");
    EXPECT_EQ(text.substr(0, 7), "line 0\n");
    EXPECT_LE(text.find(kMark), 101u);
    EXPECT_EQ(text.find(kMark, text.find(kMark) + 1), std::string::npos);

    // The engine's standard error appends behind the referee's back: Enforce cuts it back.
    std::ofstream(dir.Path() + "e.log", std::ios::app) << std::string(5000, 'e');
    (*log)->Enforce();
    text = ReadBytes(dir.Path() + "e.log");
    EXPECT_LT(text.size(), 300u);
    EXPECT_NE(text.find(kMark, 100), std::string::npos);
    (*log)->Enforce();  // nothing more to cut
    EXPECT_EQ(ReadBytes(dir.Path() + "e.log"), text);
}

TEST(EngineLogTest, MissingDirectoryFailsWithThePath) {
    ScratchDir dir;
    const auto log = EngineLog::Open(dir.Path() + "missing/e.log", 100);
    ASSERT_FALSE(log);
    EXPECT_NE(log.Message().find("missing/e.log"), std::string::npos);
}

// What a process writes on standard error reaches the log line by line as it is collected, and
// the last three lines, quoted as answers are, stay for a reason; the file is emptied once the
// process has ended, and a new process starts with nothing kept.
TEST(ErrorTailTest, PassesOnToTheLogAndQuotesTheLastLines) {
    ScratchDir dir;
    auto log = EngineLog::Open(dir.Path() + "e.log", 1 << 20);
    ASSERT_TRUE(log) << log.Message();
    const std::string file = dir.Path() + "stderr.txt";
    ErrorTail tail(file, log->get());
    tail.Restart();
    EXPECT_EQ(tail.Quote(), "");
    std::ofstream(file, std::ios::app | std::ios::binary) << "one\ntwo\r\n";
    tail.Collect(false);
    std::ofstream(file, std::ios::app | std::ios::binary) << "\nthree \"q\"\nfour" << '\x01';
    tail.Collect(true);
    EXPECT_EQ(ReadBytes(dir.Path() + "e.log"), "one\ntwo\r\n\nthree \"q\"\nfour\x01\n");
    EXPECT_EQ(tail.Quote(),
              "; its standard error ended with: \"two\" \"three \\\"q\\\"\" \"four\\x01\"");
    EXPECT_EQ(ReadBytes(file), "");
    tail.Restart();
    EXPECT_EQ(tail.Quote(), "");

    // Without a log only the end is kept.
    ErrorTail alone(file, nullptr);
    std::ofstream(file, std::ios::app | std::ios::binary)
        << std::string(100000, 'x') << "\nlast words\n";
    alone.Collect(false);
    EXPECT_EQ(alone.Quote().substr(alone.Quote().rfind(' ') + 1), "words\"");
}

}  // namespace
