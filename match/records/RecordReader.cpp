#include "match/records/RecordReader.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

namespace quintor::match {

namespace {

using nlohmann::json;

// nlohmann's texts start with "[json.exception....] "; the reason follows.
Error NotARecord(const std::string& what) {
    const std::size_t cut = what.rfind("] ");
    return Fail("not a game record of quintor-match: " +
                (cut == std::string::npos ? what : what.substr(cut + 2)));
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
    tag.shape.gamesPerPairing = s.at("games").get<int>();
    tag.shape.rounds = s.at("rounds").get<int>();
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
        rules.size = j.at("board_size").get<int>();
        if (rules.size < game::kMinBoardSize || rules.size > game::kMaxBoardSize) {
            return NotARecord("impossible board size " + std::to_string(rules.size));
        }
    }
    return rules;
}

Result<RecordReader::Entry> EntryOf(const json& j) {
    RecordReader::Entry e;
    GameRecord& r = e.record;
    r.game = j.at("game").get<int>();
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
    r.message = j.at("message").is_null() ? 0 : j.at("message").get<int>();
    if (j.contains("reason")) {
        r.reason = j.at("reason").get<std::string>();
    }
    r.opening = j.at("opening").is_null() ? 0 : j.at("opening").get<int>();
    r.openingMoves = j.at("opening_moves").get<int>();
    for (const json& m : j.at("moves")) {
        r.moves.push_back({m.at(0).get<int>(), m.at(1).get<int>()});
    }
    r.moveMs = j.at("move_ms").get<std::vector<long long>>();
    r.cause = j.value("cause", std::string());
    if (j.contains("warnings")) {
        for (const json& w : j.at("warnings")) {
            const std::string side = w.at("side").get<std::string>();
            if (side != "x" && side != "o") {
                return NotARecord("unknown side '" + side + "' of a warning");
            }
            r.warnings.push_back(
                {side == "x" ? 0 : 1, w.at("move").get<int>(), w.at("text").get<std::string>()});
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
    }
}

Result<FileEnd> ForEach(const std::string& path, bool missingIsEmpty, const EntrySink& onEntry,
                        const BadLineSink& onBadLine) {
    FileEnd end;
    std::ifstream in(platform::FileSystem::NativePath(path), std::ios::binary);
    if (!in) {
        if (!(missingIsEmpty && errno == ENOENT)) {
            return Fail("cannot read " + path + ": " + std::strerror(errno));
        }
        return end;
    }
    std::string text;
    while (std::getline(in, text)) {
        if (in.eof()) {
            end.cutShort = true;  // no line end after it
            break;
        }
        end.wholeSize += text.size() + 1;
        const int line = ++end.lines;
        Result<Entry> entry = ParseLine(text);
        if (!entry) {
            const Error bad = Fail(path + ":" + std::to_string(line) + ": " + entry.Message());
            if (!onBadLine) {
                return bad;
            }
            ++end.badLines;
            if (Result<void> taken = onBadLine(bad); !taken) {
                return taken.Failure();
            }
            continue;
        }
        entry->line = line;
        if (Result<void> taken = onEntry(*entry); !taken) {
            return taken.Failure();
        }
    }
    if (in.bad()) {
        return Fail("cannot read " + path + ": " + std::strerror(errno));
    }
    return end;
}

Result<File> ReadFile(const std::string& path, bool missingIsEmpty) {
    File file;
    const Result<FileEnd> end = ForEach(path, missingIsEmpty, [&](Entry& entry) {
        file.entries.push_back(std::move(entry));
        return Success();
    });
    if (!end) {
        return end.Failure();
    }
    file.cutShort = end->cutShort;
    file.wholeSize = end->wholeSize;
    return file;
}

}  // namespace RecordReader

}  // namespace quintor::match
