#pragma once

#include <string>
#include <vector>

#include "tests/support/ToolProcess.h"

// The real quintor-match executable (QUINTOR_MATCH, set by the build) as a ToolProcess.
class MatchProcess : public ToolProcess {
  public:
    MatchProcess(const std::vector<std::string>& args, const std::string& dir)
        : ToolProcess(QUINTOR_MATCH, args, dir) {}
};

inline MatchProcess::Result RunMatch(const std::vector<std::string>& args, const std::string& dir) {
    MatchProcess p(args, dir);
    return p.Wait();
}
