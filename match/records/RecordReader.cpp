#include "match/records/RecordReader.h"

#include "match/records/RecordFields.h"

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
    return RecordFields::NotARecord(cut == std::string::npos ? what : what.substr(cut + 2));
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

Result<RecordReader::Entry> EntryOf(const json& j) {
    RecordReader::Entry e;
    Result<GameRecord> record = RecordFields::Read(j);
    if (!record) {
        return record.Failure();
    }
    e.record = std::move(*record);
    Result<ScheduleTag> tag = TagOf(j.at("schedule"));
    if (!tag) {
        return tag.Failure();
    }
    e.tag = std::move(*tag);
    e.tag.rules = e.record.rules;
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
