#include "engine/SignedNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <string_view>

using namespace quintor::engine;

namespace {

// The reader both formats share: a sign, digits, the clamp at the ends of int, and how much of
// the text it takes (the callers go on reading after it).
TEST(SignedNumberTest, ReadsSignDigitsAndClamps) {
    const struct {
        std::string_view text;
        bool read;
        int value;
        std::string_view rest;
    } cases[] = {
        {"12,3", true, 12, ",3"},
        {"-7", true, -7, ""},
        {"+0x", true, 0, "x"},
        {"-0", true, 0, ""},
        {"2147483647", true, INT_MAX, ""},
        {"2147483648", true, INT_MAX, ""},
        {"-2147483648", true, INT_MIN, ""},
        {"-99999999999999999999999", true, INT_MIN, ""},
        {"99999999999999999999999 ", true, INT_MAX, " "},
        {"", false, 0, ""},
        {"-", false, 0, ""},
        {"+-1", false, 0, "-1"},
        {" 1", false, 0, " 1"},  // blanks are the caller's grammar
        {"x1", false, 0, "x1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string_view text = c.text;
        int value = 0;
        EXPECT_EQ(TakeSignedNumber(text, value), c.read);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, c.rest);
    }
}

}  // namespace
