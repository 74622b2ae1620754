// The engine log: its cap holds for the referee's lines and, after Enforce, for what the engine
// wrote itself; the cut is marked once.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/EngineLog.h"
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

}  // namespace
