/*
 * Builds the lines and tables of the plain-text match summaries. The table functions take rows
 * whose names are already printable, pad them by shown width so that columns line up under UTF-8
 * names, and add up their lines in a string; the tables of forbidden moves and move times come
 * back empty when there is nothing to show. The functions share no state and depend only on their
 * arguments.
 */
#include "match/report/SummaryText.h"

#include <algorithm>

#include "cmdline/Escape.h"
#include "engine/FailureReason.h"

namespace quintor::match {

namespace SummaryText {

// The encoding is made valid first, so that the escaping works on whole characters.
std::string Printable(const std::string& name) {
    return cmdline::Escape::Printable(cmdline::Escape::ValidUtf8(name));
}

// Counts the bytes that are not of the form 10xxxxxx: "é" is the bytes C3 A9, and only C3 counts,
// so its width is 1.
std::size_t Columns(const std::string& text) {
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

std::string PadRight(const std::string& text, std::size_t width) {
    const std::size_t columns = Columns(text);
    // The comparison guards an unsigned subtraction: 12 columns at width 10 would wrap to a huge
    // count. Text that is too long is left whole, not cut.
    return text + std::string(columns < width ? width - columns : 0, ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t columns = Columns(text);
    return std::string(columns < width ? width - columns : 0, ' ') + text;
}

std::string RepeatWarning(int repeats, int finished, bool withOpenings) {
    return std::to_string(repeats) + " of " + std::to_string(finished) +
           " games repeat an earlier game move for move: the statistics below overstate their "
           "confidence; " +
           (withOpenings ? "use more distinct openings" : "use --openings");
}

std::string FailureTable(const std::vector<FailureRow>& rows, std::size_t nameWidth) {
    // Decided once over all rows, so that the head line and every row have the same columns.
    const bool memory = std::any_of(rows.begin(), rows.end(), [](const FailureRow& row) {
        return row.failures[static_cast<int>(game::GameEnd::Memory)] > 0;
    });
    const auto shown = [memory](game::GameEnd kind) {
        return kind != game::GameEnd::Memory || memory;
    };
    std::string out = PadRight("Failures", nameWidth);
    for (const game::GameEnd kind : kFailureKinds) {
        out += shown(kind) ? "  " + std::string(EndName(kind)) : "";
    }
    out += "\n";
    for (const FailureRow& row : rows) {
        // The indent counts towards nameWidth, so the caller's width must leave two columns beyond
        // the longest name.
        out += PadRight("  " + row.name, nameWidth);
        for (const game::GameEnd kind : kFailureKinds) {
            if (!shown(kind)) {
                continue;
            }
            // A count is as wide as its kind's name in the head line: under a name of 7 letters, 3
            // becomes six spaces and a 3.
            out += "  " + PadLeft(std::to_string(row.failures[static_cast<int>(kind)]),
                                  std::string(EndName(kind)).size());
        }
        out += "\n";
    }
    std::string reasons;
    for (const FailureRow& row : rows) {
        for (const game::GameEnd kind : kFailureKinds) {
            const std::string& reason = row.reasons[static_cast<int>(kind)];
            if (!reason.empty()) {
                // The reason still has to be escaped here, as a line feed in it would break the
                // table; the name comes in as shown.
                reasons += "  " + row.name + " " + EndName(kind) + ": " + Printable(reason) + "\n";
            }
        }
    }
    return reasons.empty() ? out : out + "First reasons\n" + reasons;
}

std::string ForbiddenTable(const std::vector<ForbiddenRow>& rows, std::size_t nameWidth) {
    std::string out;
    for (const ForbiddenRow& row : rows) {
        int total = 0;
        std::string causes;
        for (const auto& [cause, count] : row.causes) {
            total += count;
            // A loss without a cause counts in the total but is not listed: 1 with an empty cause
            // and 2 by overline give "3: overline 2".
            if (!cause.empty()) {
                causes +=
                    (causes.empty() ? "" : ", ") + Printable(cause) + " " + std::to_string(count);
            }
        }
        if (total > 0) {
            out += PadRight("  " + row.name, nameWidth) + "  " + std::to_string(total) +
                   (causes.empty() ? "" : ": " + causes) + "\n";
        }
    }
    return out.empty() ? out : "Forbidden moves\n" + out;
}

std::string LimitText(const Tally::MoveTimes& times) {
    return times.minLimitMs == times.maxLimitMs ? std::to_string(times.maxLimitMs) + " ms"
                                                : std::to_string(times.minLimitMs) + " to " +
                                                      std::to_string(times.maxLimitMs) + " ms";
}

std::string MoveTimeTable(const std::vector<MoveTimeRow>& rows, std::size_t nameWidth) {
    if (std::none_of(rows.begin(), rows.end(),
                     [](const MoveTimeRow& r) { return r.times.LimitsKnown(); })) {
        return {};
    }
    std::string out = "Move times\n";
    for (const MoveTimeRow& row : rows) {
        const Tally::MoveTimes& t = row.times;
        out += PadRight("  " + row.name, nameWidth) + "  longest " + std::to_string(t.longestMs) +
               " ms";
        // One row with known limits is enough for the table, so other rows may lack them;
        // LimitText must not be called for those.
        if (t.LimitsKnown()) {
            out += ", " + std::to_string(t.overLimit) + " past the limit of " + LimitText(t);
        }
        if (t.peakMemory > 0) {
            out += ", peak memory " + engine::FailureReason::Bytes(t.peakMemory);
        }
        out += "\n";
    }
    return out;
}

}  // namespace SummaryText

}  // namespace quintor::match
