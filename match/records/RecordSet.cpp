#include "match/records/RecordSet.h"

#include <algorithm>

#include "cmdline/Escape.h"

namespace quintor::match {

namespace {

std::string Plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

RecordSet::RecordSet(ScheduleTag tag, int first, int last)
    : m_tag(std::move(tag)), m_schedule(m_tag.shape), m_first(first), m_last(last) {}

RecordSet::RecordSet(ScheduleTag tag) : RecordSet(tag, 1, Schedule(tag.shape).Size()) {}

Result<void> RecordSet::Add(const std::string& file, RecordReader::Entry entry) {
    const std::string where = file + ":" + std::to_string(entry.line);
    GameRecord& r = entry.record;
    if (!(entry.tag == m_tag)) {
        return Fail(where + ": game " + std::to_string(r.game) + " belongs to another schedule (" +
                    Describe(entry.tag) + ") than this one (" + Describe(m_tag) + ")");
    }
    if (r.game < m_first || r.game > m_last) {
        return Fail(where + ": game " + std::to_string(r.game) + " is not among the games " +
                    std::to_string(m_first) + " to " + std::to_string(m_last) + " played here");
    }
    const ScheduledGame& planned = m_schedule.Game(r.game);
    const std::string& x = m_tag.engines[planned.xEngine];
    const std::string& o = m_tag.engines[planned.oEngine];
    if (r.xName != x || r.oName != o) {
        return Fail(where + ": game " + std::to_string(r.game) + " has X " +
                    cmdline::Escape::Printable(r.xName) + " and O " +
                    cmdline::Escape::Printable(r.oName) + "; the schedule has X " +
                    cmdline::Escape::Printable(x) + " and O " + cmdline::Escape::Printable(o));
    }
    if (m_openings != nullptr) {
        const Opening& opening = m_openings->ForGame(2 * planned.slot + 1);
        const bool same = r.opening == opening.line &&
                          r.openingMoves == static_cast<int>(opening.moves.size()) &&
                          r.moves.size() >= opening.moves.size() &&
                          std::equal(opening.moves.begin(), opening.moves.end(), r.moves.begin(),
                                     [](const game::CellPos& a, const game::CellPos& b) {
                                         return a.x == b.x && a.y == b.y;
                                     });
        if (!same) {
            return Fail(where + ": game " + std::to_string(r.game) + " began from opening " +
                        std::to_string(r.opening) + "; the schedule has opening " +
                        std::to_string(opening.line) + " (" + std::to_string(opening.moves.size()) +
                        " moves)");
        }
    }
    if (const auto it = m_games.find(r.game); it != m_games.end()) {
        return Fail(where + ": game " + std::to_string(r.game) + " is there twice: also at " +
                    it->second.where);
    }
    r.xEngine = planned.xEngine;
    r.oEngine = planned.oEngine;
    m_games.emplace(r.game, Taken{std::move(r), where});
    return Success();
}

void RecordSet::Add(GameRecord record) {
    const int number = record.game;
    m_games.emplace(number, Taken{std::move(record), "this run"});
}

std::vector<ScheduledGame> RecordSet::Missing() const {
    std::vector<ScheduledGame> missing;
    for (int n = m_first; n <= m_last; ++n) {
        if (!Has(n)) {
            missing.push_back(m_schedule.Game(n));
        }
    }
    return missing;
}

std::vector<GameRecord> RecordSet::Sorted() const {
    std::vector<GameRecord> records;
    for (const auto& [number, taken] : m_games) {
        records.push_back(taken.record);
    }
    return records;
}

std::string RecordSet::MissingText() const {
    std::string out;
    const std::vector<ScheduledGame> missing = Missing();
    for (std::size_t i = 0; i < missing.size();) {
        std::size_t j = i;
        while (j + 1 < missing.size() && missing[j + 1].number == missing[j].number + 1) {
            ++j;
        }
        out += (out.empty() ? "" : ", ") + std::to_string(missing[i].number);
        if (j > i) {
            out += "-" + std::to_string(missing[j].number);
        }
        i = j + 1;
    }
    return out;
}

std::string RecordSet::Describe(const ScheduleTag& tag) {
    std::string out;
    for (std::size_t i = 0; i < tag.engines.size(); ++i) {
        out += (i == 0 ? "" : ", ") + cmdline::Escape::Printable(tag.engines[i]);
    }
    out += std::string("; ") + TournamentName(tag.shape.kind) + ", " +
           Plural(tag.shape.gamesPerPairing, "game") + " per pairing, " +
           Plural(tag.shape.rounds, "round") + "; ";
    out += tag.openings.empty() ? "no openings" : "openings " + tag.openings;
    if (!tag.rules.IsDefault()) {
        const std::string size = std::to_string(tag.rules.size);
        out += std::string("; ") + RuleName(tag.rules.rule) + " on " + size + "x" + size;
    }
    return out;
}

}  // namespace quintor::match
