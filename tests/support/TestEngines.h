#pragma once

#include <string>

// Paths of the engines the build puts into <build>/engines (QUINTOR_ENGINES_DIR, set by the test
// targets).
inline std::string EnginePath(const std::string& name) {
    return std::string(QUINTOR_ENGINES_DIR) + "/" + name;
}
inline std::string SampleEngine() {
    return EnginePath("sample-engine");
}
inline std::string TrivialEngine() {
    return EnginePath("trivial-engine");
}
// One of the misbehaving engines: "silent", "garbage", "occupied", "outside", "hang",
// "hang-child", "escape", "crash", "env", "report".
inline std::string TestEngine(const std::string& behaviour) {
    return EnginePath("test/test-" + behaviour);
}
