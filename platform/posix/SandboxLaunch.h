#pragma once

#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/posix/PosixProcess.h"

namespace quintor::platform {

// The sandbox on Linux (see platform/Sandbox.h): a piece on top of the start that only changes
// what is started. The command runs under bubblewrap (`bwrap`) in namespaces of its own (user,
// mount, process ids, network, IPC, host name, cgroup) that see the system's libraries, the
// program's own folder read-only and its work directory read-write; everything in it ends when
// bwrap's first process in the namespace does, which is in the program's process group, so
// ending the group ends it all. bwrap keeps the environment, so the mark reaches every
// descendant as before.
//
// The number of its processes is limited by a pids cgroup made for the start, which the start
// joins before bwrap runs (where we may make one: as root, whom the process limit of the kernel
// does not hold); otherwise by the process limit (RLIMIT_NPROC), set inside the sandbox's own
// user namespace, where it counts only the sandbox's processes.
//
// A Windows program runs there under Wine, with Wine's server and services in the same
// namespaces (its own /tmp holds the server's socket): they end with it, and it reaches no
// other Wine. Its prefix is a private copy of a template that wineboot made once per run, in the
// sandbox too (see Sandbox::Prepare, or at the first start when none was made before): the
// registry, the users' folders and the drives are copied for each start (a few megabytes) and
// removed when it has been reaped; Windows' own folders, over a gigabyte, are the template's,
// read-only. What an engine writes into its prefix lasts for that start alone, as its /tmp
// does, and no other engine (nor its own next turn) sees it; the template cannot be changed.
namespace SandboxLaunch {

// The command that runs `command` (the program's own or Wine's) for program `program` with work
// directory `workDir` inside the sandbox, where it may also write the folders `writable`. Fails
// when the program's folders cannot be found, or for a Windows program when its Wine prefix
// cannot be made.
quintor::Result<PosixProcess::Command> Wrap(PosixProcess::Command command,
                                            const std::string& program, const std::string& workDir,
                                            const std::vector<std::string>& writable = {});

}  // namespace SandboxLaunch

}  // namespace quintor::platform
