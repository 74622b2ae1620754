// A short hostile-engine soak (bench/soak runs the long one on the same harness): a few hundred
// engine turns of the hostile mix through quintor-match, two games at a time.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/soak/harness/Soak.h"
#include "tests/support/TestEngines.h"

namespace {

TEST(SoakTest, HostileMixLeavesNothingBehind) {
    SoakOptions options;
    options.match = QUINTOR_MATCH;
    options.mixEngine = EnginePath("mix-engine");
    options.games = 30;
    options.timeoutMs = 300;
    options.floodMiB = 16;
#ifdef QUINTOR_SANITIZED
    options.checkMemory = false;  // the runner is a sanitizer build too
#endif
    const SoakReport report = RunSoak(options);
    std::cout << report.Text();
    EXPECT_TRUE(report.Passed());
    EXPECT_EQ(report.games, options.games);
    EXPECT_GE(report.turns, 150);  // the mix's games run about ten turns
    EXPECT_GE(report.ends.size(), 3u);
}

}  // namespace
