#pragma once

#include <string>
#include <vector>

namespace quintor::platform {

// The processes started by this program's children that no longer belong to them: for a report
// on what a child left behind, not for its cleanup (ChildProcess ends what it can reach).
namespace Descendants {

struct Process {
    long id = 0;
    std::string command;  // its command line, the arguments separated by blanks
};

// The live descendants of this program's running children (on Linux those carrying the mark of
// a child's start, see ChildProcess::Start) that have left the process group of the child they
// descend from, e.g. by setsid; never Wine's server and services, which every Windows program
// shares. None on other systems, and none of a descendant that dropped the mark from its
// environment.
std::vector<Process> Escaped();

}  // namespace Descendants

}  // namespace quintor::platform
