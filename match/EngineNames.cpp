#include "match/EngineNames.h"

#include <set>

#include "platform/FileSystem.h"

namespace quintor::match {

std::vector<std::string> DistinctEngineNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        names.push_back(platform::FileSystem::FileName(path));
    }
    // Names that are taken: every plain file name (so "a#2" given as a file keeps its name), and
    // every suffixed name handed out so far.
    std::set<std::string> taken(names.begin(), names.end());
    std::set<std::string> used;
    for (std::string& name : names) {
        if (used.insert(name).second) {
            continue;
        }
        int k = 2;
        while (taken.count(name + "#" + std::to_string(k)) != 0) {
            ++k;
        }
        name += "#" + std::to_string(k);
        taken.insert(name);
        used.insert(name);
    }
    return names;
}

}  // namespace quintor::match
