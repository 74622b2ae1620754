/*
 * Turns the record of one run into a line of JSON and back, and decides whether two runs may share
 * a sample file. Line and RunOf mirror each other: RunOf takes its keys with at, so a key renamed
 * or dropped in Line alone makes Read fail for the whole index. Mismatch works on runs in that
 * form, with the settings compared as text.
 */
#include "match/samples/SampleIndex.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/FileSystem.h"

namespace quintor::match {

using nlohmann::json;

namespace {

// The settings that decide the file's bytes, as --sample spells them.
std::string SettingsText(const SampleSettings& s) {
    // The path is left out, so a renamed file still matches. The JSON dump of freq reads back as
    // the same double, where std::to_string would keep only six decimals.
    std::string text = std::string("format=") + SampleFormatName(s.format) + " freq=" + json(s.freq).dump() +
                       " seed=" + std::to_string(s.seed);
    return s.lz4 ? text + " lz4" : text;
}

SampleRun RunOf(const json& j) {
    SampleRun run;
    run.schedule = j.at("schedule").dump();
    run.planned = j.at("planned").get<int>();
    const std::optional<SampleFormat> format = SampleFormatNamed(j.at("format").get<std::string>());
    if (!format) {
        throw std::invalid_argument("unknown format");
    }
    run.settings.format = *format;
    run.settings.freq = j.at("freq").get<double>();
    run.settings.seed = j.at("seed").get<std::uint64_t>();
    run.settings.lz4 = j.at("lz4").get<bool>();
    for (const json& g : j.at("games")) {
        run.games.push_back({g.at(0).get<int>(), g.at(1).get<int>()});
        // Order is checked within a run only; ReadPart checks the order between runs when files
        // are joined.
        if (run.games.back().first > run.games.back().last) {
            throw std::invalid_argument("a run of games that ends before it begins");
        }
    }
    run.bytes = j.at("bytes").get<std::uintmax_t>();
    return run;
}

}  // namespace

void AppendGame(std::vector<GameRun>& runs, int number) {
    // After 1-3, game 4 extends the run to 1-4 and game 6 begins 6-6. A number that repeats or
    // goes back also begins a run, so the order of the calls is kept.
    if (!runs.empty() && runs.back().last + 1 == number) {
        runs.back().last = number;
    } else {
        runs.push_back({number, number});
    }
}

std::string GamesText(const std::vector<GameRun>& runs) {
    std::string text;
    for (const GameRun& r : runs) {
        text += (text.empty() ? "" : ", ") + std::to_string(r.first);
        if (r.last != r.first) {
            text += "-" + std::to_string(r.last);
        }
    }
    return text;
}

namespace SampleIndex {

std::string PathOf(const std::string& samples) {
    return samples + ".games";
}

std::string Line(const SampleRun& run) {
    json games = json::array();
    for (const GameRun& r : run.games) {
        games.push_back({r.first, r.last});
    }
    // The schedule as the records write it, so that equal schedules read back as equal text.
    return "{\"schedule\":" + json::parse(run.schedule).dump() +
           ",\"planned\":" + std::to_string(run.planned) + ",\"format\":\"" +
           SampleFormatName(run.settings.format) + "\",\"freq\":" + json(run.settings.freq).dump() +
           ",\"seed\":" + std::to_string(run.settings.seed) +
           ",\"lz4\":" + (run.settings.lz4 ? "true" : "false") + ",\"games\":" + games.dump() +
           ",\"bytes\":" + std::to_string(run.bytes) + "}\n";
}

Result<std::vector<SampleRun>> Read(const std::string& samples) {
    const std::string path = PathOf(samples);
    std::vector<SampleRun> runs;
    std::ifstream in(platform::FileSystem::NativePath(path), std::ios::binary);
    if (!in) {
        // An index that cannot be opened, for whatever reason, reads as no runs, so a caller that
        // needs one must check for an empty list.
        return runs;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        try {
            runs.push_back(RunOf(json::parse(line)));
        } catch (const std::exception& e) {
            return Fail(path + ":" + std::to_string(number) +
                        ": not a line of a sample file's index (" + e.what() + ")");
        }
    }
    return runs;
}

std::string Mismatch(const SampleRun& earlier, const SampleRun& run) {
    // Parsed values are compared, so key order and blanks make no difference; text that is not
    // JSON makes parse throw.
    if (json::parse(earlier.schedule) != json::parse(run.schedule) ||
        earlier.planned != run.planned) {
        return "the samples of another schedule: " + earlier.schedule;
    }
    const std::string was = SettingsText(earlier.settings), is = SettingsText(run.settings);
    if (was != is) {
        return "samples written with " + was + ", not " + is;
    }
    return {};
}

}  // namespace SampleIndex

}  // namespace quintor::match
