// quintor-doctor stopped by a signal while the engine it examines hangs.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/support/Probes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"
#include "tests/support/ToolProcess.h"
#include "tests/support/WaitFor.h"

using namespace quintor::platform;

namespace {

namespace fs = std::filesystem;

// The process id the hang engine wrote into its exchange directory somewhere below `dir`; 0
// until then.
long HangingEngine(const std::string& dir) {
    std::error_code ec;  // directories come and go while we look
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->path().filename() == "pids.txt") {
            const std::string id = ReadBytes(it->path());
            return id.empty() ? 0 : std::stol(id);
        }
    }
    return 0;
}

// SIGINT, SIGTERM and SIGHUP while the engine hangs far longer than the test waits: the engine is
// killed, the doctor's exchange directory is left empty, and the doctor ends by the signal.
TEST(DoctorSignal, KillsTheEngineCleansUpAndEndsByTheSignal) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        ScratchDir dir;
        ToolProcess doctor(QUINTOR_DOCTOR, {"--timeout-ms", "600000", TestEngine("hang")},
                           dir.Path());
        long engine = 0;
        ASSERT_TRUE(WaitFor([&] { return (engine = HangingEngine(dir.Path())) != 0; }));
        doctor.Signal(sig);
        const ToolProcess::Result r = doctor.Wait(std::chrono::seconds(20));
        EXPECT_EQ(r.status, 128 + sig) << r.err;
        EXPECT_TRUE(WaitFor([&] { return ProcessEnded(engine); })) << "the engine still runs";
        const std::string parent = dir.Path() + "quintor-doctor-" + std::to_string(geteuid());
        EXPECT_TRUE(fs::is_empty(parent)) << "left in the exchange directory";
    }
}

}  // namespace
