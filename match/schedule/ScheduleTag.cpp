/*
 * Builds the schedule tag of a record, writes it as JSON and hashes the openings it stands for.
 * Fingerprint reduces the opening order to a short string, which Make can take as its openings
 * argument; Json then prints that string next to the names and shape. Equality in the header
 * compares these same fields plus the rules, so a change in the byte order hashed or in the text
 * makes tags differ from those in existing records.
 */
#include "match/schedule/ScheduleTag.h"

#include <cstdint>
#include <cstdio>

#include "cmdline/Escape.h"

namespace quintor::match {

ScheduleTag ScheduleTag::Make(const std::vector<std::string>& names, const ScheduleShape& shape,
                              std::string openings, game::Rules rules) {
    ScheduleTag tag{{}, shape, std::move(openings), rules};
    // Names go through the UTF-8 step here, so the tag holds the form that Json writes.
    for (const std::string& name : names) {
        tag.engines.push_back(cmdline::Escape::ValidUtf8(name));
    }
    return tag;
}

std::string ScheduleTag::Json() const {
    std::string out = "{\"engines\":[";
    for (std::size_t i = 0; i < engines.size(); ++i) {
        out += (i == 0 ? "" : ",") + cmdline::Escape::JsonString(engines[i]);
    }
    out += std::string("],\"tournament\":\"") + TournamentName(shape.kind) + "\"";
    out += ",\"games\":" + std::to_string(shape.gamesPerPairing);
    out += ",\"rounds\":" + std::to_string(shape.rounds);
    out += ",\"openings\":" + (openings.empty() ? "null" : cmdline::Escape::JsonString(openings));
    return out + "}";
}

std::string ScheduleTag::Fingerprint(const OpeningSchedule& openings) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    const auto add = [&hash](int value) {
        // Bytes are taken low first by shifting an unsigned value, so the hash does not depend on
        // the machine's byte order.
        for (int shift = 0; shift < 32; shift += 8) {
            hash =
                (hash ^ ((static_cast<std::uint32_t>(value) >> shift) & 0xFF)) * 1099511628211ull;
        }
    };
    const int count = openings.Book().Size();
    for (long long slot = 0; slot < openings.Cycle(); ++slot) {
        const Opening opening = openings.ForSlot(static_cast<int>(slot));
        add(opening.line);
        // The move count goes in before the moves, so that the end of one opening cannot be
        // mistaken for the start of the next.
        add(static_cast<int>(opening.moves.size()));
        for (const game::CellPos& move : opening.moves) {
            add(move.x);
            add(move.y);
        }
    }
    // Sixteen hex digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::to_string(count) + " openings" +
           (openings.Transformed() ? " in eight symmetries" : "") + ", fnv1a64 " + hex;
}

}  // namespace quintor::match
