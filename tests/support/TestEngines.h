#pragma once

#include <string>

#ifndef QUINTOR_EXE_SUFFIX
#define QUINTOR_EXE_SUFFIX ""
#endif

// Paths of the engines the build puts into <build>/engines (QUINTOR_ENGINES_DIR, set by the test
// targets, as is QUINTOR_EXE_SUFFIX: ".exe" for Windows, else empty).
inline std::string EnginePath(const std::string& name) {
    return std::string(QUINTOR_ENGINES_DIR) + "/" + name + QUINTOR_EXE_SUFFIX;
}
inline std::string SampleEngine() {
    return EnginePath("sample-engine");
}
inline std::string TrivialEngine() {
    return EnginePath("trivial-engine");
}
// One of the misbehaving engines: "silent", "garbage", "occupied", "outside", "hang",
// "hang-child", "escape", "detach", "crash", "env", "report", "spoil".
inline std::string TestEngine(const std::string& behaviour) {
    return EnginePath("test/test-" + behaviour);
}
// The line-protocol engines: "sample-line-engine", "line-fill-engine", and the misbehaving ones
// by behaviour: "no-ok", "error", "garbage", "occupied", "hang", "crash", "ignore-end", "chatty",
// "report".
inline std::string LineTestEngine(const std::string& behaviour) {
    return EnginePath("line/test-" + behaviour);
}
// The scripted line engines by shape: "double-three", "double-four", "overline",
// "white-overline" (see engines/line/LineScriptEngine.cpp).
inline std::string LineScriptEngine(const std::string& shape) {
    return EnginePath("line/script-" + shape);
}
