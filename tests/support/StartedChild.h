#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "platform/ChildProcess.h"

// The process of a start that must succeed; a failed start is a test failure with its reason, and
// gives a process that is not Started(), so the test's own checks stop it.
inline quintor::platform::ChildProcess Started(
    quintor::Result<quintor::platform::ChildProcess> start) {
    if (!start) {
        ADD_FAILURE() << "the start failed: " << start.Message();
        return {};
    }
    return std::move(start).Value();
}
