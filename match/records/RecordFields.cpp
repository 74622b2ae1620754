#include "match/records/RecordFields.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>

#include "cmdline/Escape.h"
#include "match/records/WholeNumber.h"

namespace quintor::match::RecordFields {

namespace {

using nlohmann::json;

// One member of the record.
struct Field {
    const char* name;
    bool required;
    // The member's value as JSON text; empty when this record goes without the member.
    std::string (*write)(const GameRecord& record);
    // Takes the member's value into the record; `value` is null when the line has no such member.
    Result<void> (*read)(const json* value, GameRecord& record);
};

std::string Quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

std::string Number(int value) {
    return std::to_string(value);
}

std::string NumberOrNull(int value) {
    return value != 0 ? std::to_string(value) : "null";
}

// A JSON array of whole numbers, each negative one as null.
std::string Numbers(const std::vector<long long>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i == 0 ? "" : ",") + (values[i] < 0 ? "null" : std::to_string(values[i]));
    }
    return out + "]";
}

int IntOrZero(const json& value, const char* member) {
    return value.is_null() ? 0 : WholeNumber<int>(value, member);
}

// A pair [X, O] of numbers, each 0 (not known) as null; empty when neither is known.
template <typename T>
std::string KnownPair(const std::array<T, 2>& pair) {
    if (pair[0] == 0 && pair[1] == 0) {
        return {};
    }
    const auto number = [](T n) { return n == 0 ? std::string("null") : std::to_string(n); };
    return "[" + number(pair[0]) + "," + number(pair[1]) + "]";
}

// Reads the pair KnownPair writes into `pair`, null as 0; a number outside `least` to the type's
// most makes the line no record.
template <typename T>
Result<void> ReadKnownPair(const json& value, const char* member, long long least,
                           std::array<T, 2>& pair) {
    if (!value.is_array() || value.size() != 2) {
        return NotARecord(std::string(member) + " is not a pair");
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const json& n = value[side];
        const long long read = n.is_null() ? 0 : WholeNumber<long long>(n, member);
        if (!n.is_null() && read < least) {
            return NotARecord("a " + std::string(member) + " below " + std::to_string(least));
        }
        if (static_cast<unsigned long long>(read) > std::numeric_limits<T>::max()) {
            throw NotWhole{member};
        }
        pair[side] = static_cast<T>(read);
    }
    return Success();
}

Result<void> Ignored(const json*, GameRecord&) {
    return Success();
}

int WinnerOf(game::GameResult result) {
    switch (result) {
        case game::GameResult::XWins:
            return game::CELL_X;
        case game::GameResult::OWins:
            return game::CELL_O;
        case game::GameResult::Draw:
            break;
    }
    return game::CELL_EMPTY;
}

// The order of the file: a member is read after those it depends on ("cause" and "reason" after
// "end").
const Field kFields[] = {
    {"game", true, [](const GameRecord& r) { return Number(r.game); },
     [](const json* v, GameRecord& r) {
         r.game = WholeNumber<int>(*v, "game");
         return Success();
     }},
    {"x", true, [](const GameRecord& r) { return cmdline::Escape::JsonString(r.xName); },
     [](const json* v, GameRecord& r) {
         r.xName = v->get<std::string>();
         return Success();
     }},
    {"o", true, [](const GameRecord& r) { return cmdline::Escape::JsonString(r.oName); },
     [](const json* v, GameRecord& r) {
         r.oName = v->get<std::string>();
         return Success();
     }},
    {"first", false, [](const GameRecord&) { return Quoted("x"); }, Ignored},
    {"result", true, [](const GameRecord& r) { return Quoted(ResultText(r.Result())); },
     [](const json* v, GameRecord& r) -> Result<void> {
         const std::string text = v->get<std::string>();
         for (const game::GameResult result :
              {game::GameResult::XWins, game::GameResult::OWins, game::GameResult::Draw}) {
             if (text == ResultText(result)) {
                 r.outcome.winner = WinnerOf(result);
                 return Success();
             }
         }
         return NotARecord("unknown result '" + text + "'");
     }},
    {"end", true, [](const GameRecord& r) { return Quoted(EndName(r.outcome.end)); },
     [](const json* v, GameRecord& r) -> Result<void> {
         const std::string text = v->get<std::string>();
         for (int i = 0; i < game::kGameEndCount; ++i) {
             if (text == EndName(static_cast<game::GameEnd>(i))) {
                 r.outcome.end = static_cast<game::GameEnd>(i);
                 return Success();
             }
         }
         return NotARecord("unknown end '" + text + "'");
     }},
    {"cause", false,
     [](const GameRecord& r) {
         return IsFailure(r.outcome.end) || r.outcome.cause.empty()
                    ? std::string()
                    : cmdline::Escape::JsonString(r.outcome.cause);
     },
     [](const json* v, GameRecord& r) {
         if (v != nullptr && !IsFailure(r.outcome.end)) {
             r.outcome.cause = v->get<std::string>();
         }
         return Success();
     }},
    // It follows from "end"; read only to see that it is there.
    {"message", true, [](const GameRecord& r) { return NumberOrNull(r.Message()); },
     [](const json* v, GameRecord&) {
         IntOrZero(*v, "message");
         return Success();
     }},
    {"reason", false,
     [](const GameRecord& r) {
         return IsFailure(r.outcome.end) ? cmdline::Escape::JsonString(r.outcome.cause)
                                         : std::string();
     },
     [](const json* v, GameRecord& r) {
         if (v != nullptr && IsFailure(r.outcome.end)) {
             r.outcome.cause = v->get<std::string>();
         }
         return Success();
     }},
    {"opening", true, [](const GameRecord& r) { return NumberOrNull(r.opening); },
     [](const json* v, GameRecord& r) {
         r.opening = IntOrZero(*v, "opening");
         return Success();
     }},
    {"opening_moves", true, [](const GameRecord& r) { return Number(r.openingMoves); },
     [](const json* v, GameRecord& r) {
         r.openingMoves = WholeNumber<int>(*v, "opening_moves");
         return Success();
     }},
    {"symmetry", false,
     [](const GameRecord& r) {
         return r.symmetry.empty() ? std::string() : cmdline::Escape::JsonString(r.symmetry);
     },
     [](const json* v, GameRecord& r) {
         if (v != nullptr) {
             r.symmetry = v->get<std::string>();
         }
         return Success();
     }},
    // Only with openings: the file they came from, as given, which "opening" is a line of.
    {"openings_file", false,
     [](const GameRecord& r) {
         return r.openingsFile.empty() ? std::string() : cmdline::Escape::JsonString(r.openingsFile);
     },
     [](const json* v, GameRecord& r) {
         if (v != nullptr) {
             r.openingsFile = v->get<std::string>();
         }
         return Success();
     }},
    {"moves", true,
     [](const GameRecord& r) {
         std::string out = "[";
         for (std::size_t i = 0; i < r.moves.size(); ++i) {
             out += (i == 0 ? "[" : ",[") + Number(r.moves[i].x) + "," + Number(r.moves[i].y) + "]";
         }
         return out + "]";
     },
     [](const json* v, GameRecord& r) -> Result<void> {
         if (!v->is_array()) {
             return NotARecord("the moves are not a list");
         }
         for (const json& m : *v) {
             r.moves.push_back(
                 {WholeNumber<int>(m.at(0), "moves"), WholeNumber<int>(m.at(1), "moves")});
         }
         return Success();
     }},
    {"move_ms", true, [](const GameRecord& r) { return Numbers(r.moveMs); },
     [](const json* v, GameRecord& r) -> Result<void> {
         if (!v->is_array()) {
             return NotARecord("the move times are not a list");
         }
         for (const json& ms : *v) {
             r.moveMs.push_back(WholeNumber<long long>(ms, "move_ms"));
         }
         return Success();
     }},
    // Only when a move was under a budget: what was left of it after each move, null where none.
    {"clock_ms", false,
     [](const GameRecord& r) { return r.clockMs.empty() ? std::string() : Numbers(r.clockMs); },
     [](const json* v, GameRecord& r) -> Result<void> {
         if (v == nullptr) {
             return Success();
         }
         if (!v->is_array()) {
             return NotARecord("the clocks are not a list");
         }
         for (const json& left : *v) {
             r.clockMs.push_back(left.is_null() ? -1 : WholeNumber<long long>(left, "clock_ms"));
         }
         if (r.clockMs.size() != r.moveMs.size()) {
             return NotARecord("clock_ms and move_ms differ in length");
         }
         return Success();
     }},
    // What getting each line engine ready for the game took before its first move, [X, O]: a
    // time "move_ms" leaves out. Absent when both are 0 (file engines, records made before it).
    {"start_ms", false,
     [](const GameRecord& r) {
         return r.startMs[0] == 0 && r.startMs[1] == 0
                    ? std::string()
                    : "[" + std::to_string(r.startMs[0]) + "," + std::to_string(r.startMs[1]) + "]";
     },
     [](const json* v, GameRecord& r) {
         if (v != nullptr) {
             r.startMs = v->get<std::array<long long, 2>>();
         }
         return Success();
     }},
    // The most memory each engine held at once, [X, O] in bytes, null where not known. Absent
    // when neither is known (and in records made before it).
    {"peak_memory", false, [](const GameRecord& r) { return KnownPair(r.peakMemory); },
     [](const json* v, GameRecord& r) {
         return v == nullptr ? Success() : ReadKnownPair(*v, "peak_memory", 0, r.peakMemory);
     }},
    // Each side's limit per move, [X, O] in ms, null where not known. Absent when neither is
    // known (records made before it).
    {"limit_ms", false, [](const GameRecord& r) { return KnownPair(r.limitMs); },
     [](const json* v, GameRecord& r) {
         return v == nullptr ? Success() : ReadKnownPair(*v, "limit_ms", 1, r.limitMs);
     }},
    // Absent on the default game, freestyle on 20 x 20, as in records made before rules.
    {"rule", false,
     [](const GameRecord& r) {
         return r.rules.IsDefault() ? std::string() : Quoted(RuleName(r.rules.rule));
     },
     [](const json* v, GameRecord& r) -> Result<void> {
         if (v == nullptr) {
             return Success();
         }
         const std::optional<game::Rule> rule = game::RuleNamed(v->get<std::string>());
         if (!rule) {
             return NotARecord("unknown rule '" + v->get<std::string>() + "'");
         }
         r.rules.rule = *rule;
         return Success();
     }},
    {"board_size", false,
     [](const GameRecord& r) { return r.rules.IsDefault() ? std::string() : Number(r.rules.size); },
     [](const json* v, GameRecord& r) -> Result<void> {
         if (v == nullptr) {
             return Success();
         }
         r.rules.size = WholeNumber<int>(*v, "board_size");
         if (r.rules.size < game::kMinBoardSize || r.rules.size > game::kMaxBoardSize) {
             return NotARecord("impossible board size " + std::to_string(r.rules.size));
         }
         return Success();
     }},
    // Only when an engine was warned.
    {"warnings", false,
     [](const GameRecord& r) {
         std::string out;
         for (const EngineWarning& w : r.warnings) {
             out += (out.empty() ? "[{\"side\":\"" : ",{\"side\":\"") +
                    std::string(w.side == 0 ? "x" : "o") + "\",\"move\":" + Number(w.move) +
                    ",\"text\":" + cmdline::Escape::JsonString(w.text) + "}";
         }
         return out.empty() ? out : out + "]";
     },
     [](const json* v, GameRecord& r) -> Result<void> {
         if (v == nullptr) {
             return Success();
         }
         for (const json& w : *v) {
             const std::string side = w.at("side").get<std::string>();
             if (side != "x" && side != "o") {
                 return NotARecord("unknown side '" + side + "' of a warning");
             }
             r.warnings.push_back({side == "x" ? 0 : 1, WholeNumber<int>(w.at("move"), "move"),
                                   w.at("text").get<std::string>()});
         }
         return Success();
     }},
    // Only for a run with a sequential test: its settings, so that its LLR can be drawn again from
    // the records alone.
    {"sprt", false,
     [](const GameRecord& r) {
         if (!r.sprt) {
             return std::string();
         }
         const SprtParams& p = *r.sprt;
         return "{\"elo0\":" + json(p.elo0).dump() + ",\"elo1\":" + json(p.elo1).dump() +
                ",\"alpha\":" + json(p.alpha).dump() + ",\"beta\":" + json(p.beta).dump() + "}";
     },
     [](const json* v, GameRecord& r) -> Result<void> {
         if (v == nullptr) {
             return Success();
         }
         // The command line's reader judges them: a record can hold no test the option refuses.
         std::string text;
         for (const char* key : {"elo0", "elo1", "alpha", "beta"}) {
             text += std::string(key) + "=" + json(v->at(key).get<double>()).dump() + " ";
         }
         Result<SprtParams> read = ParseSprt(text);
         if (!read) {
             return NotARecord("impossible sprt: " + read.Message());
         }
         r.sprt = *read;
         return Success();
     }},
};

}  // namespace

std::string Write(const GameRecord& record) {
    std::string out;
    for (const Field& field : kFields) {
        const std::string value = field.write(record);
        if (!value.empty()) {
            out += (out.empty() ? "\"" : ",\"") + std::string(field.name) + "\":" + value;
        }
    }
    return out;
}

Result<GameRecord> Read(const json& line) {
    GameRecord record;
    for (const Field& field : kFields) {
        const auto member = line.find(field.name);
        if (member == line.end() && field.required) {
            return NotARecord("key '" + std::string(field.name) + "' not found");
        }
        if (Result<void> read = field.read(member == line.end() ? nullptr : &*member, record);
            !read) {
            return read.Failure();
        }
    }
    return record;
}

Error NotARecord(const std::string& why) {
    return Fail("not a game record of quintor-match: " + why);
}

}  // namespace quintor::match::RecordFields
