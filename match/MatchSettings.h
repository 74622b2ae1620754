#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineLog.h"
#include "cmdline/EngineSettings.h"
#include "engine/EngineTiming.h"
#include "game/Rules.h"
#include "match/openings/OpeningBook.h"
#include "match/openings/OpeningSchedule.h"
#include "match/samples/Sampler.h"
#include "match/schedule/Schedule.h"
#include "match/stats/Sprt.h"

namespace quintor::match {

// A log gets a progress line every this many games by default: in a long run (thousands of games)
// that is a line every few seconds with the fastest engines and every few minutes with slow
// ones, and the Elo interval moves little in fewer games.
inline constexpr int kDefaultProgressEvery = 100;

// Everything a run of a match or tournament is made from: the schedule, the engines' timing,
// where the records and the summary go, the openings and the sequential test. The command line
// fills it (cli/MatchOptions); another front end may fill it its own way.
struct MatchSettings {
    int games = 2;  // per pairing and round
    int rounds = 1;
    TournamentKind tournament = TournamentKind::RoundRobin;
    int concurrency = 1;
    bool affinity = false;  // each game played at once on CPUs of its own (--affinity)
    engine::EngineTiming timing{};
    engine::LineTiming lineTiming{};
    bool lineTimingGiven = false;  // --tc was given; else line engines get --timeout-ms per move
    std::uint64_t memoryLimit = 0;  // --memory-limit: every engine's without memory=; 0: none
    std::string engineLogDir;      // empty: engines' standard error is discarded
    std::uintmax_t engineLogMax = engine::EngineLog::kDefaultMaxBytes;  // the cap of each log
    bool protocolLog = false;     // the logs get every line of the line protocol
    std::string sgfPath;          // empty: no SGF records
    std::string pgnPath;          // empty: no PGN records
    std::string jsonPath;         // empty: no JSON records
    std::string summaryJsonPath;  // empty: no summary document
    bool resume = false;          // play only the games missing from jsonPath
    int shardIndex = 1;           // --shard I/N: play only slice I of N
    int shardCount = 1;
    std::string openingsPath;  // empty: every game begins on an empty board
    // The options below are only allowed with --openings; nothing when not given.
    std::optional<OpeningFormat> openingsFormat;  // nothing: detected from the file
    std::optional<OpeningOrder> openingsOrder;    // nothing: sequential
    std::optional<int> seed;                      // nothing: the program picks one
    std::optional<int> openingsStart;             // 1-based; nothing: the first
    bool openingsTransform = false;               // each opening in the board's eight symmetries
    std::optional<SampleSettings> sample;         // nothing: no training samples
    std::optional<SprtParams> sprt;               // nothing: no sequential test
    // Two or more, in the order given: ENGINE operands, --engine and --engines FILE, each with
    // --each's keys filled in.
    std::vector<cmdline::EngineSettings> engines;
    game::Rules rules{};     // --rule, --board-size
    int drawAfter = 0;       // --draw-after N; 0: no adjudication
    std::string reportPath;  // empty: no HTML report; else rewritten after every game
    // When standard error is no terminal: a progress line every this many games (see
    // kDefaultProgressEvery).
    int progressEvery = kDefaultProgressEvery;

    ScheduleShape Shape() const;
};

}  // namespace quintor::match
