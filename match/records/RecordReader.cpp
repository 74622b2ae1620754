/*
 * Parses match records from a file or from text in memory, one line at a time. ParseLine builds an
 * Entry through EntryOf, which needs both the record's members and a schedule, and turns the
 * exceptions of bad JSON or numbers into errors. Reader::Next keeps count of bytes, lines and bad
 * lines in m_end, and OpenAfter takes such counts to carry on from there. ForEach drives a Reader
 * to its end through callbacks.
 */
#include "match/records/RecordReader.h"

#include "match/records/RecordFields.h"
#include "match/records/WholeNumber.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quintor::match {

namespace {

using nlohmann::json;

// nlohmann's texts start with "[json.exception....] "; the reason follows.
Error NotARecord(const std::string& what) {
    // "[json.exception.out_of_range.403] key 'games' not found" becomes "key 'games' not found"; a
    // text without the mark is used whole.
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
    tag.shape.gamesPerPairing = WholeNumber<int>(s.at("games"), "games");
    tag.shape.rounds = WholeNumber<int>(s.at("rounds"), "rounds");
    // The key must be there even without openings, as null: at() throws when it is missing.
    if (!s.at("openings").is_null()) {
        tag.openings = s.at("openings").get<std::string>();
    }
    // The bounds are tested first, so CountGames is reached only with 2 to kMaxEngines engines and
    // at least one game and one round.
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
    // The schedule is required here, although JsonWriter::Format can write a line without one.
    Result<ScheduleTag> tag = TagOf(j.at("schedule"));
    if (!tag) {
        return tag.Failure();
    }
    e.tag = std::move(*tag);
    // The rules are not read from the schedule but taken from the record. This must follow the
    // assignment above, which replaces the whole tag.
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
        // With a null stream Next returns End at once, so the missing file reads as empty.
        return Reader(path, nullptr);
    }
    return Reader(path, std::move(in));
}

Result<Reader> Reader::OpenAfter(const std::string& path, const FileEnd& from) {
    Result<Reader> reader = Open(path, true);
    if (reader && reader->m_in) {
        reader->m_in->seekg(static_cast<std::streamoff>(from.wholeSize));
        // Carrying the counts over keeps the line numbers in messages those of the whole file;
        // cutShort is not carried over.
        reader->m_end.wholeSize = from.wholeSize;
        reader->m_end.lines = from.lines;
        reader->m_end.badLines = from.badLines;
    }
    return reader;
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
    // After a successful getline, eof means that no line end was found: the text is dropped
    // unparsed and, with the stream gone, later calls return End.
    if (m_in->eof()) {
        m_end.cutShort = true;  // no line end after it
        m_in.reset();
        return Line::End;
    }
    // The 1 is the line end that getline removed. The count comes before the '\r' is taken off:
    // "abc\r\n" leaves 4 characters and adds 5. A smaller sum would make OpenAfter start at the
    // wrong byte.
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
            // Without a callback for bad lines the first one ends the reading as a failure; with
            // one, reading goes on unless the callback itself fails.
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
