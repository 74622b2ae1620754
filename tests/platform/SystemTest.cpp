#include "platform/System.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

using namespace quintor::platform;

namespace {

// The name of this very test program, without directory or extension.
TEST(SystemTest, ApplicationNameIsTheExecutableName) {
    EXPECT_EQ(System::ApplicationName(), "platform_tests");
}

// Sleep lasts at least as long as asked; zero and negative return at once.
TEST(SystemTest, SleepAtLeastAsked) {
    const long long start = System::MonotonicMs();
    System::Sleep(20);
    EXPECT_GE(System::MonotonicMs() - start, 20);
    System::Sleep(0);
    System::Sleep(-5);
}

}  // namespace

TEST(SystemTest, NamesErrorsAndSignals) {
    EXPECT_EQ(System::ErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(System::SignalName(SIGSEGV), "SIGSEGV");
    EXPECT_EQ(System::SignalName(SIGKILL), "SIGKILL");
    EXPECT_EQ(System::SignalName(999), "signal 999");
}
