#include "platform/Descendants.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "platform/posix/PosixProcess.h"
#include "platform/posix/ProcessTable.h"
#include "platform/posix/WineLaunch.h"

namespace quintor::platform {

namespace Descendants {

std::vector<Process> Escaped() {
    // Every live process a start of ours marked, by mark: the earliest of a mark is the child
    // itself (its descendants start after it), and its group is the child's.
    struct Marked {
        pid_t pid;
        ProcessTable::Entry entry;
    };
    const std::string ours = std::to_string(getpid()) + ".";
    std::map<std::string, std::vector<Marked>> byMark;
    for (const pid_t pid : ProcessTable::All()) {
        const std::optional<std::string> mark =
            ProcessTable::EnvironmentValue(pid, PosixProcess::kMarkName);
        const std::optional<ProcessTable::Entry> entry =
            mark && mark->starts_with(ours) ? ProcessTable::EntryOf(pid) : std::nullopt;
        if (entry && entry->state != 'Z' && entry->state != 'X') {
            byMark[*mark].push_back({pid, *entry});
        }
    }
    std::vector<Process> escaped;
    for (const auto& [mark, marked] : byMark) {
        const auto child = std::min_element(marked.begin(), marked.end(), [](auto& a, auto& b) {
            return a.entry.start < b.entry.start;
        });
        for (const Marked& m : marked) {
            // Wine's server and services are not the engine's: they serve every Windows
            // program (and in the sandbox end with the engine's).
            std::string command = ProcessTable::CommandLine(m.pid);
            if (m.entry.group != child->entry.group && !WineLaunch::IsSharedProcess(command)) {
                std::replace(command.begin(), command.end(), '\0', ' ');
                while (!command.empty() && command.back() == ' ') {
                    command.pop_back();
                }
                escaped.push_back({static_cast<long>(m.pid), command});
            }
        }
    }
    return escaped;
}

}  // namespace Descendants

}  // namespace quintor::platform
