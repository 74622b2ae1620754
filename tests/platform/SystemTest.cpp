#include "platform/System.h"

#include <gtest/gtest.h>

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
