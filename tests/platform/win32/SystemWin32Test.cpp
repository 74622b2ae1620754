#include "platform/System.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace quintor::platform;

namespace {

// The name of this very test program, without directory or ".exe"; the system's own texts for
// its error codes; Sleep lasts at least as long as asked.
TEST(SystemWin32Test, NamesTextsAndSleep) {
    EXPECT_EQ(System::ApplicationName(), "platform_tests");
    EXPECT_FALSE(System::ErrorText(ERROR_FILE_NOT_FOUND).empty());
    EXPECT_EQ(System::ErrorText(ERROR_FILE_NOT_FOUND).back() != '\n', true);
    EXPECT_GT(System::UserId(), 0);
    const long long start = System::MonotonicMs();
    System::Sleep(20);
    EXPECT_GE(System::MonotonicMs() - start, 20);
}

}  // namespace
