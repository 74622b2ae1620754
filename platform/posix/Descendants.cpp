#include "platform/Descendants.h"

#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/posix/PosixProcess.h"
#include "platform/posix/ProcessTable.h"

namespace quintor::platform {

namespace Descendants {

std::vector<Process> Escaped() {
    // Every process a start of ours marked, by mark: the earliest of a mark is the child itself
    // (its descendants start after it), and its group is the child's.
    const std::string ours = std::to_string(getpid()) + ".";
    std::map<std::string, std::vector<ProcessTable::Entry>> byMark;
    for (const pid_t pid : ProcessTable::All()) {
        ProcessTable::Entry entry;
        const std::string mark = ProcessTable::EnvironmentValue(pid, PosixProcess::kMarkName);
        if (mark.rfind(ours, 0) == 0 && ProcessTable::Read(pid, entry) && entry.live) {
            byMark[mark].push_back(entry);
        }
    }
    std::vector<Process> escaped;
    for (auto& [mark, entries] : byMark) {
        const auto child = std::min_element(entries.begin(), entries.end(), [](auto& a, auto& b) {
            return a.startTime < b.startTime;
        });
        for (const ProcessTable::Entry& e : entries) {
            if (e.group != child->group) {
                std::string command = ProcessTable::CommandLine(e.pid);
                std::replace(command.begin(), command.end(), '\0', ' ');
                while (!command.empty() && command.back() == ' ') {
                    command.pop_back();
                }
                escaped.push_back({static_cast<long>(e.pid), command});
            }
        }
    }
    return escaped;
}

}  // namespace Descendants

}  // namespace quintor::platform
