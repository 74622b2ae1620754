#include "platform/posix/Cgroups.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/System.h"

namespace quintor::platform {

namespace {

constexpr const char* kProcMounts = "/proc/self/mounts";
constexpr const char* kProcCgroup = "/proc/self/cgroup";
constexpr const char* kWatchVariable = "QUINTOR_MEMORY_WATCH";

// Where a hierarchy is mounted, and the cgroup we run in there.
struct Hierarchy {
    std::string mount;  // empty: not mounted
    std::string own;    // our cgroup's path inside it, "/" at its root
};

// The hierarchy of the unified cgroup2 mount (`controller` empty), or of the v1 mount that
// carries `controller`.
Hierarchy Find(const std::string& controller) {
    Hierarchy found;
    std::ifstream mounts(kProcMounts);
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream words(line);
        std::string device, point, type, options;
        words >> device >> point >> type >> options;
        const bool match =
            controller.empty()
                ? type == "cgroup2"
                : type == "cgroup" &&
                      ("," + options + ",").find("," + controller + ",") != std::string::npos;
        if (match) {
            found.mount = point;
            break;
        }
    }
    // "ID:CONTROLLERS:PATH"; the unified hierarchy's line is "0::PATH".
    std::ifstream own(kProcCgroup);
    for (std::string line; std::getline(own, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool match =
            controller.empty()
                ? controllers.empty()
                : ("," + controllers + ",").find("," + controller + ",") != std::string::npos;
        if (match) {
            found.own = line.substr(second + 1);
            break;
        }
    }
    if (found.own.empty()) {
        found.own = "/";
    }
    return found;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text << '\n';
    out.close();
    return static_cast<bool>(out);
}

bool Exists(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0;
}

std::uint64_t Number(const std::string& path) {
    std::ifstream in(path);
    std::uint64_t value = 0;
    return in >> value ? value : 0;
}

// A new folder for a cgroup of ours under `parent`: `<parent>/quintor-<pid>.<n>`; empty when it
// cannot be made (errno says why).
std::string MakeUnder(const std::string& parent) {
    static std::atomic<unsigned> count{0};
    const std::string dir = parent + (parent.back() == '/' ? "" : "/") + "quintor-" +
                            std::to_string(getpid()) + "." + std::to_string(++count);
    return mkdir(dir.c_str(), 0700) == 0 ? dir : std::string();
}

// The places a cgroup of ours may go in `hierarchy`: under our own cgroup, so that whatever
// holds us holds the engine too, else at the hierarchy's root.
std::vector<std::string> Parents(const Hierarchy& hierarchy) {
    std::vector<std::string> parents;
    if (hierarchy.mount.empty()) {
        return parents;
    }
    if (hierarchy.own != "/") {
        parents.push_back(hierarchy.mount + hierarchy.own);
    }
    parents.push_back(hierarchy.mount);
    return parents;
}

// Sets the limit of a new memory cgroup; false when it will not take it.
bool Limit(const Cgroups::Memory& cgroup, std::uint64_t limitBytes) {
    if (limitBytes == 0) {
        return true;
    }
    const std::string bytes = std::to_string(limitBytes);
    if (cgroup.v2) {
        // No swap to go over the limit into, and the whole engine ends when the kernel must kill.
        if (Exists(cgroup.dir + "/memory.swap.max")) {
            WriteFile(cgroup.dir + "/memory.swap.max", "0");
        }
        WriteFile(cgroup.dir + "/memory.oom.group", "1");
        return WriteFile(cgroup.dir + "/memory.max", bytes);
    }
    const bool set = WriteFile(cgroup.dir + "/memory.limit_in_bytes", bytes);
    if (set && Exists(cgroup.dir + "/memory.memsw.limit_in_bytes")) {
        WriteFile(cgroup.dir + "/memory.memsw.limit_in_bytes", bytes);
    }
    return set;
}

// True when the unified cgroup `parent` gives its children the memory controller, or can be
// made to.
bool HandsMemoryDown(const std::string& parent) {
    std::ifstream control(parent + "/cgroup.subtree_control");
    for (std::string word; control >> word;) {
        if (word == "memory") {
            return true;
        }
    }
    return Exists(parent + "/cgroup.subtree_control") &&
           WriteFile(parent + "/cgroup.subtree_control", "+memory");
}

// A memory cgroup with limit `limitBytes`, of the unified hierarchy where it has the controller,
// else of v1's; none, with the reason in `why`, when neither will do.
Cgroups::Memory TryMake(std::uint64_t limitBytes, std::string& why) {
    static const Hierarchy unified = Find("");
    static const Hierarchy v1 = Find("memory");
    for (const bool v2 : {true, false}) {
        for (const std::string& parent : Parents(v2 ? unified : v1)) {
            // In the unified hierarchy the parent must hand the controller down.
            if (v2 && !HandsMemoryDown(parent)) {
                why = parent + " does not hand the memory controller down";
                continue;
            }
            Cgroups::Memory cgroup{MakeUnder(parent), v2};
            if (cgroup.dir.empty()) {
                why = parent + ": " + System::ErrorText(errno);
                continue;
            }
            if (!Limit(cgroup, limitBytes)) {
                why = cgroup.dir + " takes no limit";
                rmdir(cgroup.dir.c_str());
                continue;
            }
            return cgroup;
        }
    }
    if (why.empty()) {
        why = "no memory cgroup hierarchy is mounted";
    }
    return {};
}

}  // namespace

namespace Cgroups {

std::string MakePids(int most) {
    static const Hierarchy pids = Find("pids");
    const std::string parent = pids.mount.empty() ? "/sys/fs/cgroup/pids" : pids.mount;
    const std::string dir = MakeUnder(parent);
    if (dir.empty()) {
        return {};
    }
    if (!WriteFile(dir + "/pids.max", std::to_string(most))) {
        rmdir(dir.c_str());
        return {};
    }
    return dir;
}

const std::string& MemoryGap() {
    static const std::string gap = [] {
        const char* watch = std::getenv(kWatchVariable);
        if (watch != nullptr && std::string(watch) == "1") {
            return std::string(kWatchVariable) + "=1 asks for the watch";
        }
        std::string why;
        const Memory probe = TryMake(0, why);
        if (probe.dir.empty()) {
            return "no memory cgroup can be made here (" + why + ")";
        }
        rmdir(probe.dir.c_str());
        return std::string();
    }();
    return gap;
}

Memory MakeMemory(std::uint64_t limitBytes) {
    if (!MemoryGap().empty()) {
        return {};
    }
    std::string why;
    return TryMake(limitBytes, why);
}

bool OomKilled(const Memory& cgroup) {
    const std::string path = cgroup.dir + (cgroup.v2 ? "/memory.events" : "/memory.oom_control");
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[512];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) {
        return false;
    }
    text[n] = '\0';
    // "oom_kill N" on a line of its own (memory.events also has "oom_group_kill N").
    for (const char* at = text; (at = std::strstr(at, "oom_kill ")) != nullptr; ++at) {
        if (at == text || at[-1] == '\n') {
            return std::strtoull(at + 9, nullptr, 10) > 0;
        }
    }
    return false;
}

MemoryReading Read(const Memory& cgroup) {
    MemoryReading reading;
    if (cgroup.dir.empty()) {
        return reading;
    }
    if (cgroup.v2) {
        reading.peakBytes = Number(cgroup.dir + "/memory.peak");
    } else {
        reading.peakBytes = Number(cgroup.dir + "/memory.max_usage_in_bytes");
    }
    reading.oomKilled = OomKilled(cgroup);
    return reading;
}

void JoinFirst(std::string& executable, std::vector<std::string>& arguments,
               const std::vector<std::string>& cgroups) {
    if (cgroups.empty()) {
        return;
    }
    std::vector<std::string> args{"/bin/sh", "-c",
                                  "for d do case $d in --) break;; esac; "
                                  "echo 0 >\"$d\"/cgroup.procs || exit 126; shift; done; "
                                  "shift; exec \"$@\"",
                                  "sh"};
    args.insert(args.end(), cgroups.begin(), cgroups.end());
    args.push_back("--");
    // The program by its path: the shell would search the PATH for a bare name.
    args.push_back(executable.find('/') == std::string::npos ? "./" + executable : executable);
    args.insert(args.end(), arguments.begin() + 1, arguments.end());
    arguments = std::move(args);
    executable = "/bin/sh";
}

void Remove(const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
        rmdir(dir.c_str());
    }
}

}  // namespace Cgroups

}  // namespace quintor::platform
