/*
 * Gives engines the names they go by, either from their file names or from what they say of
 * themselves, and keeps names within one list apart by adding "#k".
 */
#include "match/EngineNames.h"

#include "cmdline/EngineSettings.h"
#include "platform/FileSystem.h"

namespace quintor::match {

std::vector<std::string> DistinctEngineNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        names.push_back(platform::FileSystem::FileName(path));
    }
    return DistinctNames(std::move(names));
}

std::vector<std::string> DistinctNames(std::vector<std::string> names,
                                       const std::set<std::string>& reserved) {
    // Names that are taken: every plain name (so "a#2" given as a file keeps its name), every
    // reserved one, and every suffixed name handed out so far.
    std::set<std::string> taken(names.begin(), names.end());
    taken.insert(reserved.begin(), reserved.end());
    // Starts with the reserved names, so even the first use of one fails the insert below and gets
    // a suffix.
    std::set<std::string> used = reserved;
    for (std::string& name : names) {
        if (used.insert(name).second) {
            continue;
        }
        int k = 2;
        // With "a", "a#2", "a" the third name skips "a#2", which is taken from the start, and
        // becomes "a#3".
        while (taken.count(name + "#" + std::to_string(k)) != 0) {
            ++k;
        }
        name += "#" + std::to_string(k);
        taken.insert(name);
        used.insert(name);
    }
    return names;
}

std::string AboutName(const std::map<std::string, std::string>& about) {
    const auto name = about.find("name");
    // A name of spaces alone counts as no name; a version of spaces alone is likewise left out.
    if (name == about.end() || name->second.find_first_not_of(' ') == std::string::npos) {
        return {};
    }
    const auto version = about.find("version");
    const bool versioned =
        version != about.end() && version->second.find_first_not_of(' ') != std::string::npos;
    return cmdline::FitEngineName(name->second + (versioned ? " " + version->second : ""));
}

}  // namespace quintor::match
