/*
 * Builds, checks and clears the tree of directories through which engines exchange files: one per
 * user, inside it one per process, and below that those of games and players. The process id in a
 * directory's name is the only record of its owner, so a later process can tell from the name
 * alone whether it was left behind. Paths are joined by plain appending, so each directory passed
 * in as a parent must end with a separator.
 */
#include "engine/ExchangeDir.h"

#include <charconv>
#include <string_view>

#include "engine/ExchangeFormat.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "platform/System.h"

namespace quintor::engine {

namespace {

constexpr const char* kGameDirPrefix = "game-";
constexpr std::string_view kProcessDirPrefix = "pid-";
constexpr std::string_view kPlayerDirPrefix = "player";

// The process id in a process directory's name, or 0 when `name` is not one.
long ProcessIdOf(std::string_view name) {
    if (!name.starts_with(kProcessDirPrefix)) {
        return 0;
    }
    // The whole rest of the name must be a positive number that fits a long. "pid-12" gives 12;
    // "pid-12x" stops before the end, "pid-" has no digits and "pid--5" is negative, so these give
    // 0.
    name.remove_prefix(kProcessDirPrefix.size());
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    return error == std::errc() && end == name.data() + name.size() && pid > 0 ? pid : 0;
}

}  // namespace

namespace ExchangeDir {

std::vector<std::string> EndLeftovers(const std::string& parent) {
    std::vector<std::string> ended;
    for (const std::string& name : platform::FileSystem::ListDir(parent)) {
        const long pid = ProcessIdOf(name);
        const std::string dir = parent + name;
        // A directory whose id now belongs to some other running process is kept too, until a call
        // finds that id free.
        if (pid == 0 || platform::System::ProcessExists(pid) ||
            !platform::FileSystem::IsOwnDir(dir)) {
            continue;
        }
        // Processes are ended before their directory is removed, so that they do not go on using
        // it meanwhile.
        const std::string by = " left by process " + std::to_string(pid) + ", which has ended";
        for (const platform::ChildProcess::LeftProcess& left :
             platform::ChildProcess::EndLeftoversOf(pid)) {
            ended.push_back("ended process " + std::to_string(left.id) + " (" + left.command +
                            ")" + by);
        }
        // Counted before the removal, as there is nothing left to count afterwards.
        const std::size_t inside = platform::FileSystem::ListDir(dir).size();
        if (platform::FileSystem::RemoveUnlessPlainFile(dir)) {
            ended.push_back("removed the folder " + dir + "/ (" + std::to_string(inside) +
                            (inside == 1 ? " entry" : " entries") + ")" + by);
        }
    }
    return ended;
}

std::string UserDirPath(const std::string& appName) {
    // The user id keeps users who share one temporary directory apart.
    return platform::FileSystem::TempDir() + '/' + appName + '-' +
           std::to_string(platform::System::UserId()) + '/';
}

std::string Fetch(const std::string& appName) {
    const std::string dir = UserDirPath(appName);
    // A directory that could not be made is refused at the first engine turn, as an unsafe one.
    static_cast<void>(platform::FileSystem::MakePrivateDir(dir));
    return dir;
}

std::string ProcessDirPath(const std::string& parent) {
    return parent + std::string(kProcessDirPrefix) + std::to_string(platform::System::ProcessId()) +
           '/';
}

bool IsSafe(const std::string& dir) {
    return platform::FileSystem::IsPrivateDir(dir);
}

quintor::Result<std::string> MakeProcessDir(const std::string& parent) {
    // Checked before the clearing below, so nothing is removed from a parent that is refused.
    if (!IsSafe(parent)) {
        return quintor::Fail(parent + " is not private");
    }
    EndLeftovers(parent);
    const std::string dir = ProcessDirPath(parent);
    // Anything under our own name is a leftover: no running process made it.
    if (!platform::FileSystem::RemoveUnlessPlainFile(dir) ||
        !platform::FileSystem::MakePrivateDir(dir).Ok() || !IsSafe(dir)) {
        return quintor::Fail("cannot make the private directory " + dir);
    }
    return dir;
}

void RemoveProcessDir(const std::string& dir) {
    if (!dir.empty()) {
        platform::FileSystem::RemoveUnlessPlainFile(dir);
    }
}

quintor::Result<std::string> MakeGameDir(const std::string& parent) {
    quintor::Result<std::string> dir = platform::FileSystem::MakeUniqueDir(parent, kGameDirPrefix);
    if (!dir) {
        return quintor::Fail("cannot make a game directory in " + parent);
    }
    return dir;
}

std::string PlayerDirPath(const std::string& parent, int player) {
    return parent + std::string(kPlayerDirPrefix) + std::to_string(player + 1) + '/';
}

std::string Fault(const std::string& dir) {
    // The directory comes first, and the files are looked at only once it has passed; the first
    // fault found is the one reported.
    if (const std::string why = platform::FileSystem::WhyNotPrivateDir(dir); !why.empty()) {
        return "the exchange directory " + why;
    }
    for (const char* name : {kBoardFileName, kMoveFileName}) {
        if (const std::string why = platform::FileSystem::WhyNotPlainFile(dir + name);
            !why.empty()) {
            // The brackets make the inner sum a std::string; without them two C strings would be
            // added, which does not compile.
            return name + (" " + why);
        }
    }
    return {};
}

quintor::Result<void> MakeAfresh(const std::string& dir) {
    if (!platform::FileSystem::RemoveDir(dir)) {
        return quintor::Fail("cannot remove " + dir);
    }
    if (const quintor::Result<void> made = platform::FileSystem::MakePrivateDir(dir); !made) {
        return quintor::Fail("cannot make " + dir + ": " + made.Message());
    }
    // The same check that finds a directory spoilt judges the new one, so success means Fault
    // found nothing.
    if (const std::string fault = Fault(dir); !fault.empty()) {
        return quintor::Fail("cannot make " + dir + " afresh: " + fault);
    }
    return quintor::Success();
}

}  // namespace ExchangeDir

}  // namespace quintor::engine
