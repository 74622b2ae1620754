#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/OpeningBook.h"
#include "cli/OpeningSchedule.h"
#include "cli/Schedule.h"
#include "cli/Sprt.h"
#include "engine/EngineTiming.h"

// The command line of quintor-match, GNU style: long options as --opt=value or --opt value,
// short ones as -j2 or -j 2 (flags may be bundled, -qj2), operands anywhere, "--" ends the
// options.
struct MatchOptions {
    int games = 2;  // per pairing and round
    int rounds = 1;
    TournamentKind tournament = TournamentKind::RoundRobin;
    int concurrency = 1;
    EngineTiming timing{};
    LineTiming lineTiming{};
    bool lineTimingGiven = false;  // --tc was given; else line engines get --timeout-ms per move
    std::string engineLogDir;      // empty: engines' standard error is discarded
    std::string sgfPath;           // empty: no SGF records
    std::string jsonPath;          // empty: no JSON records
    std::string summaryJsonPath;   // empty: no summary document
    bool resume = false;           // play only the games missing from jsonPath
    int shardIndex = 1;            // --shard I/N: play only slice I of N
    int shardCount = 1;
    std::string openingsPath;  // empty: every game begins on an empty board
    // The options below are only allowed with --openings; nothing when not given.
    std::optional<OpeningFormat> openingsFormat;  // nothing: detected from the file
    std::optional<OpeningOrder> openingsOrder;    // nothing: sequential
    std::optional<int> seed;                      // nothing: the program picks one
    std::optional<int> openingsStart;             // 1-based; nothing: the first
    std::optional<SprtParams> sprt;               // nothing: no sequential test
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> engines;  // as given, two or more

    ScheduleShape Shape() const;
};

// Limits of the numeric options, inclusive (the engine timing's are the engine link's).
inline constexpr int kMaxGames = 1000000;
inline constexpr int kMaxConcurrency = 64;
inline constexpr int kMaxSeed = 2147483647;
inline constexpr int kMaxOpeningsStart = 100000000;
inline constexpr int kMaxEngines = 256;
inline constexpr int kMaxShards = 100000;

struct ParsedOptions {
    MatchOptions options;
    std::string error;  // empty when the command line is good
};

// Parses the arguments after the program name. With --help or --version the operands are not
// required. With --openings, --games must be even (every opening is played twice). Never throws;
// every mistake is described in `error`, one line without the program name.
ParsedOptions ParseMatchOptions(const std::vector<std::string>& args);

// The text printed by --help.
std::string MatchUsage(const std::string& program);
