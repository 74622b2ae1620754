#include "match/records/RecordReader.h"

#include "cli/MatchOptions.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quintor::match {

namespace {

using nlohmann::json;

GameResult ResultOf(const std::string& text) {
    for (const GameResult r : {GameResult::XWins, GameResult::OWins, GameResult::Draw}) {
        if (text == ResultText(r)) {
            return r;
        }
    }
    throw std::invalid_argument("unknown result '" + text + "'");
}

GameEnd EndOf(const std::string& text) {
    for (int i = 0; i < kGameEndCount; ++i) {
        if (text == EndName(static_cast<GameEnd>(i))) {
            return static_cast<GameEnd>(i);
        }
    }
    throw std::invalid_argument("unknown end '" + text + "'");
}

TournamentKind KindOf(const std::string& text) {
    for (const TournamentKind k : {TournamentKind::RoundRobin, TournamentKind::Gauntlet}) {
        if (text == TournamentName(k)) {
            return k;
        }
    }
    throw std::invalid_argument("unknown tournament '" + text + "'");
}

ScheduleTag TagOf(const json& s) {
    ScheduleTag tag;
    tag.engines = s.at("engines").get<std::vector<std::string>>();
    tag.shape.engines = static_cast<int>(tag.engines.size());
    tag.shape.kind = KindOf(s.at("tournament").get<std::string>());
    tag.shape.gamesPerPairing = s.at("games").get<int>();
    tag.shape.rounds = s.at("rounds").get<int>();
    if (!s.at("openings").is_null()) {
        tag.openings = s.at("openings").get<std::string>();
    }
    if (tag.shape.engines < 2 || tag.shape.engines > kMaxEngines || tag.shape.gamesPerPairing < 1 ||
        tag.shape.rounds < 1 || Schedule::CountGames(tag.shape, kMaxGames) > kMaxGames) {
        throw std::invalid_argument("impossible schedule");
    }
    return tag;
}

RecordReader::Entry EntryOf(const json& j) {
    RecordReader::Entry e;
    GameRecord& r = e.record;
    r.game = j.at("game").get<int>();
    r.xName = j.at("x").get<std::string>();
    r.oName = j.at("o").get<std::string>();
    r.result = ResultOf(j.at("result").get<std::string>());
    r.end = EndOf(j.at("end").get<std::string>());
    r.message = j.at("message").is_null() ? 0 : j.at("message").get<int>();
    r.opening = j.at("opening").is_null() ? 0 : j.at("opening").get<int>();
    r.openingMoves = j.at("opening_moves").get<int>();
    for (const json& m : j.at("moves")) {
        r.moves.push_back({m.at(0).get<int>(), m.at(1).get<int>()});
    }
    r.moveMs = j.at("move_ms").get<std::vector<long long>>();
    e.tag = TagOf(j.at("schedule"));
    return e;
}

}  // namespace

namespace RecordReader {

std::optional<Entry> ParseLine(const std::string& line, std::string& error) {
    try {
        return EntryOf(json::parse(line));
    } catch (const std::exception& e) {
        // nlohmann's texts start with "[json.exception....] "; the reason follows.
        const std::string what = e.what();
        const std::size_t cut = what.rfind("] ");
        error = "not a game record of quintor-match: " +
                (cut == std::string::npos ? what : what.substr(cut + 2));
        return std::nullopt;
    }
}

File ReadFile(const std::string& path, bool missingIsEmpty) {
    File file;
    std::ifstream in(FileSystem::NativePath(path), std::ios::binary);
    if (!in) {
        if (!(missingIsEmpty && errno == ENOENT)) {
            file.error = "cannot read " + path + ": " + std::strerror(errno);
        }
        return file;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const std::size_t lastEnd = text.rfind('\n');
    file.wholeSize = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    file.cutShort = file.wholeSize < text.size();
    std::size_t start = 0;
    for (int line = 1; start < file.wholeSize; ++line) {
        const std::size_t end = text.find('\n', start);
        std::string error;
        std::optional<Entry> entry = ParseLine(text.substr(start, end - start), error);
        if (!entry) {
            file.error = path + ":" + std::to_string(line) + ": " + error;
            return file;
        }
        entry->line = line;
        file.entries.push_back(std::move(*entry));
        start = end + 1;
    }
    return file;
}

}  // namespace RecordReader

}  // namespace quintor::match
