#include "match/records/RecordReader.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quintor::match {

namespace {

using nlohmann::json;

// nlohmann's texts start with "[json.exception....] "; the reason follows.
Error NotARecord(const std::string& what) {
    const std::size_t cut = what.rfind("] ");
    return Fail("not a game record of quintor-match: " +
                (cut == std::string::npos ? what : what.substr(cut + 2)));
}

// The JSON library turns any number into the type asked for: it cuts a fraction, wraps a whole
// number beyond the type round, and a floating one beyond it is undefined. So a damaged number
// could read as another game. A record's numbers are whole and within their type, or the line is
// no record: this is thrown, and ParseLine says which member it was.
struct NotWhole {
    const char* member;
};

template <typename T>
T Whole(const json& value, const char* member) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            return static_cast<T>(n);
        }
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max()) {
            return static_cast<T>(n);
        }
    }
    throw NotWhole{member};
}

Result<game::GameResult> ResultOf(const std::string& text) {
    for (const game::GameResult r :
         {game::GameResult::XWins, game::GameResult::OWins, game::GameResult::Draw}) {
        if (text == ResultText(r)) {
            return r;
        }
    }
    return NotARecord("unknown result '" + text + "'");
}

Result<game::GameEnd> EndOf(const std::string& text) {
    for (int i = 0; i < game::kGameEndCount; ++i) {
        if (text == EndName(static_cast<game::GameEnd>(i))) {
            return static_cast<game::GameEnd>(i);
        }
    }
    return NotARecord("unknown end '" + text + "'");
}

Result<TournamentKind> KindOf(const std::string& text) {
    for (const TournamentKind k : {TournamentKind::RoundRobin, TournamentKind::Gauntlet}) {
        if (text == TournamentName(k)) {
            return k;
        }
    }
    return NotARecord("unknown tournament '" + text + "'");
}

// The JSON library throws when a member is missing or of another type: ParseLine catches that.
Result<ScheduleTag> TagOf(const json& s) {
    ScheduleTag tag;
    tag.engines = s.at("engines").get<std::vector<std::string>>();
    tag.shape.engines = static_cast<int>(tag.engines.size());
    const Result<TournamentKind> kind = KindOf(s.at("tournament").get<std::string>());
    if (!kind) {
        return kind.Failure();
    }
    tag.shape.kind = *kind;
    tag.shape.gamesPerPairing = Whole<int>(s.at("games"), "games");
    tag.shape.rounds = Whole<int>(s.at("rounds"), "rounds");
    if (!s.at("openings").is_null()) {
        tag.openings = s.at("openings").get<std::string>();
    }
    if (tag.shape.engines < 2 || tag.shape.engines > kMaxEngines || tag.shape.gamesPerPairing < 1 ||
        tag.shape.rounds < 1 || Schedule::CountGames(tag.shape, kMaxGames) > kMaxGames) {
        return NotARecord("impossible schedule");
    }
    return tag;
}

// A record without them was played freestyle on 20 x 20.
Result<game::Rules> RulesOf(const json& j) {
    game::Rules rules;
    if (j.contains("rule")) {
        const std::optional<game::Rule> rule = game::RuleNamed(j.at("rule").get<std::string>());
        if (!rule) {
            return NotARecord("unknown rule '" + j.at("rule").get<std::string>() + "'");
        }
        rules.rule = *rule;
    }
    if (j.contains("board_size")) {
        rules.size = Whole<int>(j.at("board_size"), "board_size");
        if (rules.size < game::kMinBoardSize || rules.size > game::kMaxBoardSize) {
            return NotARecord("impossible board size " + std::to_string(rules.size));
        }
    }
    return rules;
}

Result<RecordReader::Entry> EntryOf(const json& j) {
    RecordReader::Entry e;
    GameRecord& r = e.record;
    r.game = Whole<int>(j.at("game"), "game");
    r.xName = j.at("x").get<std::string>();
    r.oName = j.at("o").get<std::string>();
    const Result<game::GameResult> result = ResultOf(j.at("result").get<std::string>());
    if (!result) {
        return result.Failure();
    }
    r.result = *result;
    const Result<game::GameEnd> end = EndOf(j.at("end").get<std::string>());
    if (!end) {
        return end.Failure();
    }
    r.end = *end;
    r.message = j.at("message").is_null() ? 0 : Whole<int>(j.at("message"), "message");
    if (j.contains("reason")) {
        r.reason = j.at("reason").get<std::string>();
    }
    r.opening = j.at("opening").is_null() ? 0 : Whole<int>(j.at("opening"), "opening");
    r.openingMoves = Whole<int>(j.at("opening_moves"), "opening_moves");
    if (!j.at("moves").is_array() || !j.at("move_ms").is_array()) {
        return NotARecord("the moves and their times are not lists");
    }
    for (const json& m : j.at("moves")) {
        r.moves.push_back({Whole<int>(m.at(0), "moves"), Whole<int>(m.at(1), "moves")});
    }
    for (const json& ms : j.at("move_ms")) {
        r.moveMs.push_back(Whole<long long>(ms, "move_ms"));
    }
    r.cause = j.value("cause", std::string());
    if (j.contains("warnings")) {
        for (const json& w : j.at("warnings")) {
            const std::string side = w.at("side").get<std::string>();
            if (side != "x" && side != "o") {
                return NotARecord("unknown side '" + side + "' of a warning");
            }
            r.warnings.push_back({side == "x" ? 0 : 1, Whole<int>(w.at("move"), "move"),
                                  w.at("text").get<std::string>()});
        }
    }
    const Result<game::Rules> rules = RulesOf(j);
    if (!rules) {
        return rules.Failure();
    }
    r.rules = *rules;
    Result<ScheduleTag> tag = TagOf(j.at("schedule"));
    if (!tag) {
        return tag.Failure();
    }
    e.tag = std::move(*tag);
    e.tag.rules = r.rules;
    return e;
}

}  // namespace

namespace RecordReader {

Result<Entry> ParseLine(const std::string& line) {
    try {
        return EntryOf(json::parse(line));
    } catch (const json::exception& e) {
        return NotARecord(e.what());
    } catch (const NotWhole& e) {
        return NotARecord(std::string("'") + e.member + "' is not a whole number within range");
    }
}

Reader::Reader(std::string path, std::unique_ptr<std::istream> in)
    : m_path(std::move(path)), m_in(std::move(in)) {}

Result<Reader> Reader::Open(const std::string& path, bool missingIsEmpty) {
    auto in =
        std::make_unique<std::ifstream>(platform::FileSystem::NativePath(path), std::ios::binary);
    if (!*in) {
        if (!(missingIsEmpty && errno == ENOENT)) {
            return Fail("cannot read " + path + ": " + std::strerror(errno));
        }
        return Reader(path, nullptr);
    }
    return Reader(path, std::move(in));
}

Reader Reader::OfText(std::string name, std::string text) {
    return Reader(std::move(name), std::make_unique<std::istringstream>(std::move(text)));
}

Result<Reader::Line> Reader::Next(Entry& entry, Error& bad) {
    if (!m_in || !std::getline(*m_in, m_text)) {
        if (m_in && m_in->bad()) {
            return Fail("cannot read " + m_path + ": " + std::strerror(errno));
        }
        return Line::End;
    }
    if (m_in->eof()) {
        m_end.cutShort = true;  // no line end after it
        m_in.reset();
        return Line::End;
    }
    m_end.wholeSize += m_text.size() + 1;
    const int line = ++m_end.lines;
    if (!m_text.empty() && m_text.back() == '\r') {
        m_text.pop_back();
    }
    Result<Entry> read = ParseLine(m_text);
    if (!read) {
        ++m_end.badLines;
        bad = Fail(m_path + ":" + std::to_string(line) + ": " + read.Message());
        return Line::Bad;
    }
    entry = std::move(*read);
    entry.line = line;
    return Line::Record;
}

Result<FileEnd> ForEach(const std::string& path, bool missingIsEmpty, const EntrySink& onEntry,
                        const BadLineSink& onBadLine) {
    Result<Reader> reader = Reader::Open(path, missingIsEmpty);
    if (!reader) {
        return reader.Failure();
    }
    Entry entry;
    Error bad;
    for (;;) {
        const Result<Reader::Line> line = reader->Next(entry, bad);
        if (!line) {
            return line.Failure();
        }
        if (*line == Reader::Line::End) {
            return reader->Done();
        }
        if (*line == Reader::Line::Bad) {
            if (!onBadLine) {
                return bad;
            }
            if (Result<void> taken = onBadLine(bad); !taken) {
                return taken.Failure();
            }
        } else if (Result<void> taken = onEntry(entry); !taken) {
            return taken.Failure();
        }
    }
}

}  // namespace RecordReader

}  // namespace quintor::match
