/*
 * Takes finished games into one schedule's tally, from records read back or from games just
 * played. A record from a file passes Check and the duplicate test, gets its engine numbers from
 * the schedule, and then joins the path of a played game: a bit in the bitmap, the count, the
 * tally. Refusals return before any member is written, so a refused record changes nothing. The
 * list of files serves only to find a duplicate's first place by reading them again.
 */
#include "match/records/RecordSet.h"

#include <algorithm>

#include "cmdline/Escape.h"

namespace quintor::match {

namespace {

std::string Plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// m_schedule and m_tally are built from m_tag, not from the moved-from parameter, so m_tag must
// stay declared before them. A slice whose last lies below its first, such as 5 to 3, gets an
// empty bitmap.
RecordSet::RecordSet(ScheduleTag tag, int first, int last, const std::optional<SprtParams>& sprt)
    : m_tag(std::move(tag)),
      m_schedule(m_tag.shape),
      m_first(first),
      m_last(last),
      m_taken(std::max(0, last - first + 1), false),
      m_tally(static_cast<int>(m_tag.engines.size())) {
    if (sprt) {
        m_tally.EnableSprt(*sprt);
    }
}

// The tag is copied, not moved, into the other constructor: Size() reads tag.shape in the same
// argument list, whose evaluation order is not fixed.
RecordSet::RecordSet(ScheduleTag tag, const std::optional<SprtParams>& sprt)
    : RecordSet(tag, 1, Schedule(tag.shape).Size(), sprt) {}

Result<void> RecordSet::Add(const std::string& file, RecordReader::Entry& entry) {
    const std::string where = file + ":" + std::to_string(entry.line);
    if (Result<void> checked = Check(where, entry); !checked) {
        return checked;
    }
    GameRecord& r = entry.record;
    // Check has to come before Has, which indexes the bitmap with no range test of its own.
    if (Has(r.game)) {
        return Fail(where + ": game " + std::to_string(r.game) + " is there twice: also at " +
                    FirstPlace(r.game, file, entry.line));
    }
    const auto taken = std::find_if(m_files.begin(), m_files.end(),
                                    [&file](const TakenFile& f) { return f.path == file; });
    if (taken == m_files.end()) {
        m_files.push_back({file, entry.line});
    } else {
        taken->readAgain = taken->readAgain || entry.line <= taken->lines;
        taken->lines = std::max(taken->lines, entry.line);
    }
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
        // The size test must stand before std::equal, which reads as many moves from the record as
        // the opening has. An opening without a symmetry matches only a record whose symmetry is
        // empty.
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

std::string RecordSet::FirstPlace(int number, const std::string& file, int line) const {
    // Rare and on the way out: reading the files again costs less than keeping a place per game.
    // Only lines taken from are looked at; the record at `file`:`line` itself only when that file
    // is read again, where the same line was taken before.
    std::string place = "an earlier record";
    const auto skip = [](const Error&) { return Success(); };
    for (const TakenFile& taken : m_files) {
        const bool current = taken.path == file;
        const bool again = taken.readAgain || (current && line <= taken.lines);
        const int last = current && !again ? line - 1 : taken.lines;
        const Result<RecordReader::FileEnd> read = RecordReader::ForEach(
            taken.path, true,
            [&](RecordReader::Entry& entry) -> Result<void> {
                if (entry.line > last) {
                    return Fail("past the lines taken from");
                }
                if (entry.record.game == number) {
                    place = taken.path + ":" + std::to_string(entry.line);
                    return Fail("found");
                }
                return Success();
            },
            skip);
        // The sink stops ForEach by failing, so a changed place is what tells a find from a search
        // that ran past the last line. Nothing found, as for a game this run played, leaves the
        // general wording.
        if (!read && place != "an earlier record") {
            break;
        }
    }
    return place;
}

// The number must lie in the slice and not be taken yet: nothing is tested here, and a second call
// for one game would raise the count and the tally twice.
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
