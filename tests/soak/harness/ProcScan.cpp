#include "tests/soak/harness/ProcScan.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPidFdTarget = "anon_inode:[pidfd]";
constexpr const char* kProcDir = "/proc/";

std::string ProcPath(long pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

std::string ReadLink(const std::string& path) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    return ec ? std::string() : target.string();
}

// Fills pid, state, ppid and pgid from /proc/<pid>/stat. The command name in parentheses may
// hold anything, so the fields are taken after its last ')'.
bool ReadStat(long pid, ProcScan::Process& p) {
    std::ifstream in(ProcPath(pid, "stat"));
    std::string line;
    if (!std::getline(in, line)) {
        return false;
    }
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    std::istringstream rest(line.substr(close + 1));
    p.pid = pid;
    return static_cast<bool>(rest >> p.state >> p.ppid >> p.pgid);
}

}  // namespace

namespace ProcScan {

std::vector<Process> List() {
    std::vector<Process> all;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        Process p;
        const long pid = std::strtol(name.c_str(), nullptr, 10);
        if (ReadStat(pid, p)) {
            p.exe = ReadLink(ProcPath(pid, "exe"));
            p.cwd = ReadLink(ProcPath(pid, "cwd"));
            all.push_back(p);
        }
    }
    return all;
}

char StateOf(long pid) {
    Process p;
    return ReadStat(pid, p) ? p.state : '\0';
}

Descriptors CountDescriptors(long pid, const std::string& transientDir) {
    Descriptors d;
    std::error_code ec;
    for (fs::directory_iterator it(ProcPath(pid, "fd"), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string target = ReadLink(it->path().string());
        // One closed while it is looked at (no target any more) was transient too, and so is a
        // file of the process table: the runner reads its children's there when an engine ends.
        const bool transient = target.empty() || target == kPidFdTarget ||
                               target.rfind(transientDir, 0) == 0 || target.rfind(kProcDir, 0) == 0;
        ++(transient ? d.transient : d.steady);
        if (!transient) {
            d.listing += it->path().filename().string() + " -> " + target + "; ";
        }
    }
    return d;
}

Memory ReadMemory(long pid) {
    Memory m;
    std::ifstream in(ProcPath(pid, "status"));
    std::string key;
    long value = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (fields >> key >> value) {
            if (key == "VmRSS:") {
                m.rssKb = value;
            } else if (key == "VmHWM:") {
                m.hwmKb = value;
            }
        }
    }
    return m;
}

}  // namespace ProcScan
