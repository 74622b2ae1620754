#include "match/report/RunSummary.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "match/stats/Standings.h"
#include "match/stats/Summary.h"
#include "platform/FileSystem.h"

namespace quintor::match {

namespace RunSummary {

std::string Text(const RecordSet& games, bool interrupted, const std::optional<SprtParams>& sprt) {
    const std::vector<std::string>& names = games.Tag().engines;
    if (names.size() == 2) {
        Summary summary(names[0], names[1], games.Planned(), !games.Tag().openings.empty());
        if (sprt) {
            summary.EnableSprt(*sprt);
        }
        for (const GameRecord& record : games.Sorted()) {
            summary.Add(record);
        }
        return summary.Text(interrupted);
    }
    Standings standings(names, games.Planned());
    for (const GameRecord& record : games.Sorted()) {
        standings.Add(record);
    }
    return standings.Text(interrupted);
}

std::string Json(const RecordSet& games, bool interrupted) {
    Standings standings(games.Tag().engines, games.Planned());
    for (const GameRecord& record : games.Sorted()) {
        standings.Add(record);
    }
    return standings.Json(interrupted);
}

std::string WriteJson(const std::string& path, const RecordSet& games, bool interrupted) {
    std::ofstream out(FileSystem::NativePath(path), std::ios::binary | std::ios::trunc);
    if (!out) {
        return "cannot open " + path + ": " + std::strerror(errno);
    }
    out << Json(games, interrupted);
    out.flush();
    if (!out) {
        return "cannot write to " + path + ": " + std::strerror(errno);
    }
    return {};
}

}  // namespace RunSummary

}  // namespace quintor::match
