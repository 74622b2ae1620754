#include "match/records/RecordSet.h"

#include <algorithm>

#include "cmdline/Escape.h"

namespace quintor::match {

namespace {

std::string Plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

RecordSet::RecordSet(ScheduleTag tag, int first, int last, const std::optional<SprtParams>& sprt,
                     const std::vector<int>& moveLimits)
    : m_tag(std::move(tag)),
      m_schedule(m_tag.shape),
      m_first(first),
      m_last(last),
      m_taken(std::max(0, last - first + 1), false),
      m_tally(static_cast<int>(m_tag.engines.size())) {
    for (std::size_t e = 0; e < moveLimits.size() && e < m_tag.engines.size(); ++e) {
        m_tally.SetMoveLimit(static_cast<int>(e), moveLimits[e]);
    }
    if (sprt) {
        m_tally.EnableSprt(*sprt);
    }
}

RecordSet::RecordSet(ScheduleTag tag) : RecordSet(tag, 1, Schedule(tag.shape).Size()) {}

Result<void> RecordSet::Add(const std::string& file, RecordReader::Entry& entry) {
    const std::string where = file + ":" + std::to_string(entry.line);
    if (Result<void> checked = Check(where, entry); !checked) {
        return checked;
    }
    GameRecord& r = entry.record;
    if (Has(r.game)) {
        const bool samePass = !m_files.empty() && m_files.back() == file && entry.line > m_lastLine;
        return Fail(where + ": game " + std::to_string(r.game) + " is there twice: also at " +
                    FirstPlace(r.game, samePass ? entry.line : 0));
    }
    if (m_files.empty() || m_files.back() != file || entry.line <= m_lastLine) {
        m_files.push_back(file);  // another file, or the same one read again
    }
    m_lastLine = entry.line;
    const ScheduledGame planned = m_schedule.Game(r.game);
    r.xEngine = planned.xEngine;
    r.oEngine = planned.oEngine;
    Add(r);
    return Success();
}

Result<void> RecordSet::Check(const std::string& where, const RecordReader::Entry& entry) const {
    const GameRecord& r = entry.record;
    if (!(entry.tag == m_tag)) {
        return Fail(where + ": game " + std::to_string(r.game) + " belongs to another schedule (" +
                    Describe(entry.tag) + ") than this one (" + Describe(m_tag) + ")");
    }
    if (r.game < m_first || r.game > m_last) {
        return Fail(where + ": game " + std::to_string(r.game) + " is not among the games " +
                    std::to_string(m_first) + " to " + std::to_string(m_last) + " played here");
    }
    const ScheduledGame planned = m_schedule.Game(r.game);
    const std::string& x = m_tag.engines[planned.xEngine];
    const std::string& o = m_tag.engines[planned.oEngine];
    if (r.xName != x || r.oName != o) {
        return Fail(where + ": game " + std::to_string(r.game) + " has X " +
                    cmdline::Escape::Printable(r.xName) + " and O " +
                    cmdline::Escape::Printable(r.oName) + "; the schedule has X " +
                    cmdline::Escape::Printable(x) + " and O " + cmdline::Escape::Printable(o));
    }
    if (m_openings != nullptr) {
        const Opening opening = m_openings->ForSlot(planned.slot);
        const std::string symmetry =
            opening.symmetry ? SymmetryName(*opening.symmetry) : std::string();
        const bool same = r.opening == opening.line && r.symmetry == symmetry &&
                          r.openingMoves == static_cast<int>(opening.moves.size()) &&
                          r.moves.size() >= opening.moves.size() &&
                          std::equal(opening.moves.begin(), opening.moves.end(), r.moves.begin(),
                                     [](const game::CellPos& a, const game::CellPos& b) {
                                         return a.x == b.x && a.y == b.y;
                                     });
        if (!same) {
            return Fail(where + ": game " + std::to_string(r.game) + " began from opening " +
                        std::to_string(r.opening) + "; the schedule has opening " +
                        std::to_string(opening.line) +
                        (symmetry.empty() ? std::string() : " " + symmetry) + " (" +
                        std::to_string(opening.moves.size()) + " moves)");
        }
    }
    return Success();
}

std::string RecordSet::FirstPlace(int number, int line) const {
    // Rare and on the way out: reading the files again costs less than keeping a place per game.
    std::string place = "an earlier record";
    const auto skip = [](const Error&) { return Success(); };
    for (std::size_t pass = 0; pass < m_files.size(); ++pass) {
        const std::string& taken = m_files[pass];
        const bool last = pass + 1 == m_files.size();
        const Result<RecordReader::FileEnd> read = RecordReader::ForEach(
            taken, true,
            [&](RecordReader::Entry& entry) -> Result<void> {
                if (last && line > 0 && entry.line >= line) {
                    return Fail("past the record given twice");
                }
                if (entry.record.game == number) {
                    place = taken + ":" + std::to_string(entry.line);
                    return Fail("found");
                }
                return Success();
            },
            skip);
        if (!read) {
            break;
        }
    }
    return place;
}

void RecordSet::Add(const GameRecord& record) {
    m_taken[record.game - m_first] = true;
    ++m_count;
    m_tally.Add(record);
}

GameList RecordSet::Missing() const {
    GameList missing(m_schedule);
    for (int n = m_first; n <= m_last; ++n) {
        if (!Has(n)) {
            missing.Append(n);
        }
    }
    return missing;
}

std::string RecordSet::MissingText() const {
    return Missing().Text();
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
