#include "match/samples/Sampler.h"

#include <charconv>

namespace quintor::match {

namespace {

// SplitMix64: a fast well-mixed generator whose whole state is one number, so a game's draws
// need nothing but the seed and the game's number.
std::uint64_t Mix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A cell as the binary formats store it: the column in bits 5 to 9, the row in bits 0 to 4.
std::uint16_t Packed(game::CellPos cell) {
    return static_cast<std::uint16_t>((cell.x << 5) | cell.y);
}

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

void EncodeCsv(std::string& out, const GameRecord& record, const std::vector<SampledMove>& moves) {
    for (const SampledMove& m : moves) {
        for (int i = 0; i < m.ply; ++i) {
            out += PosText(record.moves[i]);
        }
        out += ',';
        out += PosText(record.moves[m.ply]);
        out += ',';
        out += static_cast<char>('0' + m.result);
        out += '\n';
    }
}

// Per kept move: result:2 ply:9 size:5 in the first 16 bits, rule:3 move:13 in the next, then the
// ply stones of the position.
void EncodeBin(std::string& out, const GameRecord& record, const std::vector<SampledMove>& moves) {
    const int rule = SampleRuleCode(record.rules.rule);
    for (const SampledMove& m : moves) {
        Put16(out, static_cast<std::uint16_t>(m.result | (m.ply << 2) | (record.rules.size << 11)));
        Put16(out, static_cast<std::uint16_t>(rule | (Packed(record.moves[m.ply]) << 3)));
        for (int i = 0; i < m.ply; ++i) {
            Put16(out, Packed(record.moves[i]));
        }
    }
}

// One entry for the game: an 8-byte head (size:5 rule:3 result:4 totalPly:10 initPly:10, then
// gameTag:14 moveCount:18), the initPly stones before the first kept move, and every move from
// there to the last kept one as 16 bits of flags and cell (isFirst, isLast, isNoEval set; the
// cell in bits 6 to 15) and 16 bits of evaluation (0: there is none). The result is the side's to
// move at the first kept move.
void EncodeBinpack(std::string& out, const GameRecord& record,
                   const std::vector<SampledMove>& moves) {
    const int first = moves.front().ply;
    const int last = moves.back().ply;
    const std::uint32_t moveCount = static_cast<std::uint32_t>(last + 1 - first);
    Put32(out, static_cast<std::uint32_t>(record.rules.size) |
                   static_cast<std::uint32_t>(SampleRuleCode(record.rules.rule)) << 5 |
                   static_cast<std::uint32_t>(moves.front().result) << 8 |
                   static_cast<std::uint32_t>(last + 1) << 12 |
                   static_cast<std::uint32_t>(first) << 22);
    Put32(out, moveCount << 14);
    for (int i = 0; i < first; ++i) {
        Put16(out, Packed(record.moves[i]));
    }
    constexpr std::uint16_t kFirstLastNoEval = 0b111;
    for (int i = first; i <= last; ++i) {
        Put16(out, static_cast<std::uint16_t>(kFirstLastNoEval | (Packed(record.moves[i]) << 6)));
        Put16(out, 0);
    }
}

}  // namespace

std::optional<SampleFormat> SampleFormatNamed(std::string_view name) {
    if (name == "csv") {
        return SampleFormat::Csv;
    }
    if (name == "bin") {
        return SampleFormat::Bin;
    }
    if (name == "binpack") {
        return SampleFormat::Binpack;
    }
    return std::nullopt;
}

const char* SampleFormatName(SampleFormat format) {
    switch (format) {
        case SampleFormat::Bin:
            return "bin";
        case SampleFormat::Binpack:
            return "binpack";
        case SampleFormat::Csv:
            break;
    }
    return "csv";
}

Result<SampleSettings> ParseSampleSettings(std::string_view text) {
    SampleSettings settings;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = text.find(' ', i);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view word = text.substr(i, end - i);
        i = end;
        if (word == "lz4") {
            settings.lz4 = true;
            continue;
        }
        const std::size_t eq = word.find('=');
        const std::string key(word.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : word.substr(eq + 1);
        const char* first = value.data();
        const char* last = value.data() + value.size();
        if (key == "lz4") {
            return Fail("--sample: lz4 takes no value ('" + std::string(word) + "'): write lz4");
        }
        if (eq == std::string_view::npos) {
            return Fail("--sample: unknown key '" + std::string(word) +
                        "' (file=FILE, format=csv|bin|binpack, freq=F, lz4, seed=N)");
        }
        if (key == "file") {
            if (value.empty()) {
                return Fail("--sample: file needs a file name");
            }
            settings.path = value;
        } else if (key == "format") {
            const std::optional<SampleFormat> format = SampleFormatNamed(value);
            if (!format) {
                return Fail("--sample: invalid value '" + std::string(value) +
                            "' for format (csv, bin or binpack)");
            }
            settings.format = *format;
        } else if (key == "freq") {
            double freq = -1;
            const auto [at, error] = std::from_chars(first, last, freq);
            if (value.empty() || error != std::errc() || at != last || !(freq >= 0 && freq <= 1)) {
                return Fail("--sample: invalid value '" + std::string(value) +
                            "' for freq (a number from 0 to 1)");
            }
            settings.freq = freq;
        } else if (key == "seed") {
            const auto [at, error] = std::from_chars(first, last, settings.seed);
            if (value.empty() || error != std::errc() || at != last) {
                return Fail("--sample: invalid value '" + std::string(value) +
                            "' for seed (a whole number)");
            }
        } else {
            return Fail("--sample: unknown key '" + key +
                        "' (file=FILE, format=csv|bin|binpack, freq=F, lz4, seed=N)");
        }
    }
    if (settings.path.empty()) {
        return Fail("--sample needs file=FILE");
    }
    return settings;
}

int SampleRuleCode(game::Rule rule) {
    switch (rule) {
        case game::Rule::Standard:
            return 1;
        case game::Rule::Renju:
            return 4;
        case game::Rule::Freestyle:
            break;
    }
    return 0;
}

std::string PosText(game::CellPos cell) {
    return static_cast<char>('a' + cell.x) + std::to_string(cell.y + 1);
}

std::vector<SampledMove> SampleGame(const GameRecord& record, double freq, std::uint64_t seed) {
    std::vector<SampledMove> kept;
    if (IsFailure(record.outcome.end)) {
        return kept;
    }
    int end = static_cast<int>(record.moves.size());
    if (record.outcome.end == game::GameEnd::Forbidden && end > 0) {
        --end;
    }
    const int loser = LoserSide(record);
    // The game's own stream: the seed and the game's number mixed into one start.
    std::uint64_t start = seed * 0xD1B54A32D192ED03ULL + static_cast<std::uint64_t>(record.game);
    std::uint64_t state = Mix(start);
    for (int ply = record.openingMoves; ply < end; ++ply) {
        // The top 53 bits as a fraction in [0, 1): freq 1 keeps every move, freq 0 none.
        const double u = static_cast<double>(Mix(state) >> 11) * 0x1.0p-53;
        if (u < freq) {
            const int side = ply % 2;
            kept.push_back({ply, loser < 0 ? 1 : loser == side ? 0 : 2});
        }
    }
    return kept;
}

std::string EncodeSamples(SampleFormat format, const GameRecord& record,
                          const std::vector<SampledMove>& moves) {
    std::string out;
    if (moves.empty()) {
        return out;
    }
    switch (format) {
        case SampleFormat::Csv:
            EncodeCsv(out, record, moves);
            break;
        case SampleFormat::Bin:
            EncodeBin(out, record, moves);
            break;
        case SampleFormat::Binpack:
            EncodeBinpack(out, record, moves);
            break;
    }
    return out;
}

}  // namespace quintor::match
