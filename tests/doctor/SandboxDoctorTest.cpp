// quintor-doctor --sandbox: an engine that needs what the sandbox forbids (it fails only
// inside) is reported with the evidence of both runs; one that needs nothing of it is not.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"
#include "tests/support/ToolProcess.h"
#include "tests/support/posix/HostileWorld.h"

namespace {

TEST(SandboxDoctor, NamesWhatFailsOnlyInside) {
    for (const std::string& engine :
         {EnginePath("test/test-hostile"), "line:" + EnginePath("line/hostile")}) {
        SCOPED_TRACE(engine);
        HostileWorld world(50);
        world.Set("QUINTOR_HOSTILE_NEEDS", "home");
        ScratchDir dir;
        ToolProcess doctor(QUINTOR_DOCTOR, {"--sandbox", "--quiet", engine}, dir.Path());
        const ToolProcess::Result r = doctor.Wait();
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.out.find("sandbox\n  FAIL  needs the sandbox's room"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("fail only inside: it needs what the sandbox forbids"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\"empty board as x\" fails inside ("), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(") and passes outside (answered \"0,0\""), std::string::npos)
            << r.out;
    }
}

// The sample engine needs nothing the sandbox forbids: every check passes inside it and no
// second run is made.
TEST(SandboxDoctor, AContainedEnginePassesInside) {
    ScratchDir dir;
    ToolProcess doctor(QUINTOR_DOCTOR, {"--sandbox", "--quiet", SampleEngine()}, dir.Path());
    const ToolProcess::Result r = doctor.Wait();
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("FAIL  "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("needs the sandbox's room"), std::string::npos) << r.out;
}

}  // namespace
