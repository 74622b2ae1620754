#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"

using namespace quintor::platform;

namespace {

// A held lock refuses a second taker at once, even in the same process, and blocks no reading
// or writing of the file through another handle; released (by Release or by a move onto it), it
// can be taken again. A missing file is made empty; a file in a missing folder is refused.
TEST(FileLockTest, RefusesASecondHolderAndLeavesTheFileUsable) {
    ScratchDir dir;
    const std::string path = dir.Path() + "records.jsonl";
    std::ofstream(path, std::ios::binary) << "kept\n";
    quintor::Result<FileLock> first = FileLock::Take(path);
    ASSERT_TRUE(first) << first.Message();
    EXPECT_TRUE(first->IsHeld());

    const quintor::Result<FileLock> second = FileLock::Take(path);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.Message(), FileLock::kHeldElsewhere);

    std::FILE* append = std::fopen(path.c_str(), "ab");
    ASSERT_NE(append, nullptr);
    EXPECT_GE(std::fputs("added\n", append), 0);
    EXPECT_EQ(std::fclose(append), 0);
    EXPECT_EQ(ReadBytes(path), "kept\nadded\n");

    first->Release();
    EXPECT_FALSE(first->IsHeld());
    quintor::Result<FileLock> again = FileLock::Take(path);
    ASSERT_TRUE(again) << again.Message();
    *again = FileLock();
    EXPECT_TRUE(FileLock::Take(path).Ok());

    const std::string fresh = dir.Path() + "fresh.jsonl";
    ASSERT_TRUE(FileLock::Take(fresh).Ok());
    EXPECT_EQ(ReadBytes(fresh), "");
    EXPECT_FALSE(FileLock::Take(dir.Path() + "missing/r.jsonl").Ok());
}

}  // namespace
