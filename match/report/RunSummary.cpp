/*
 * Turns a RecordSet's tally into the closing summary, as text or JSON, by handing it to Summary or
 * Standings, and adds the rule and board when they are not the default. WriteJson puts the same
 * JSON in a file.
 */
#include "match/report/RunSummary.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "match/stats/Standings.h"
#include "match/stats/Summary.h"
#include "platform/FileSystem.h"

namespace quintor::match {

namespace RunSummary {

std::string Text(const RecordSet& games, bool interrupted) {
    const std::vector<std::string>& names = games.Tag().engines;
    const Tally& tally = games.GetTally();
    const game::Rules& rules = games.Tag().rules;
    // The default game, freestyle on 20 x 20, goes without saying.
    const std::string head = rules.IsDefault() ? std::string()
                                               : std::string("Rule: ") + RuleName(rules.rule) +
                                                     ", board " + std::to_string(rules.size) + "x" +
                                                     std::to_string(rules.size) + "\n";
    // Summary takes exactly two names, so this test also guards names[0] and names[1].
    if (names.size() == 2) {
        return head +
               Summary(tally, names[0], names[1], games.Planned(), !games.Tag().openings.empty())
                   .Text(interrupted);
    }
    return head + Standings(tally, names, games.Planned()).Text(interrupted);
}

std::string Json(const RecordSet& games, bool interrupted) {
    std::string out =
        Standings(games.GetTally(), games.Tag().engines, games.Planned()).Json(interrupted);
    const game::Rules& rules = games.Tag().rules;
    // The two keys go in right behind the opening brace, at index 1, so a reader meets them before
    // the standings. Their trailing comma needs at least one member after it.
    if (!rules.IsDefault() && !out.empty() && out.front() == '{') {
        out.insert(1, std::string("\"rule\":\"") + RuleName(rules.rule) +
                          "\",\"board_size\":" + std::to_string(rules.size) + ",");
    }
    return out;
}

Result<void> WriteJson(const std::string& path, const RecordSet& games, bool interrupted) {
    std::ofstream out(platform::FileSystem::NativePath(path), std::ios::binary | std::ios::trunc);
    if (!out) {
        return Fail("cannot open " + path + ": " + std::strerror(errno));
    }
    out << Json(games, interrupted);
    // Forces the buffered bytes out now, so that a full disk shows in the test below; in the
    // destructor the failure would be lost.
    out.flush();
    if (!out) {
        return Fail("cannot write to " + path + ": " + std::strerror(errno));
    }
    return Success();
}

}  // namespace RunSummary

}  // namespace quintor::match
