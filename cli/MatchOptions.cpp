/*
 * Turns the arguments of a match command into one MatchOptions or one error message, and builds
 * the usage text. A table of options is made whose setters write straight into the fields of a
 * single MatchOptions, so that object has to stay in place while the arguments are walked. Engines
 * from operands, --engine and --engines all go to the end of one list, in the order given. Rules
 * that depend on several options, or on the full list of engines, are checked only after the walk,
 * because options may come in any order.
 */
#include "cli/MatchOptions.h"

#include <set>

#include "cmdline/EngineOperand.h"
#include "cmdline/EngineSettings.h"
#include "cmdline/Escape.h"
#include "cmdline/OptionParser.h"
#include "cmdline/RuleOptions.h"
#include "cmdline/ToolOptions.h"
#include "cmdline/ToolText.h"
#include "match/EnginesFile.h"

namespace quintor::cli {

using namespace quintor::match;

namespace {

// A whole number in [low, high] into an optional field.
cmdline::OptionParser::Setter OptionalNumber(std::string_view name, int low, int high,
                                             std::optional<int>& field) {
    // The setter runs after this function has returned, so the bounds and the name are copied and
    // only the field is held by reference. The name is a view: its characters must outlive the
    // setter, as the string literals passed in Options do.
    return [name, low, high, &field](const std::string& v) {
        int value = 0;
        // Number builds a setter for a plain int, which is called at once on the text. The local
        // int takes the result, so a refused value never reaches the optional field.
        quintor::Result<void> set = cmdline::OptionParser::Number(name, low, high, value)(v);
        if (set) {
            // Storing a value also marks the option as given. After --seed 0 the field holds 0 and
            // CheckCombinations treats the seed as present, which a plain int with 0 for "not
            // given" could not express.
            field = value;
        }
        return set;
    };
}

cmdline::OptionParser::Setter Format(std::optional<OpeningFormat>& field) {
    return [&field](const std::string& v) -> quintor::Result<void> {
        // An unknown name gives an empty optional, which is assigned before the test. A bad value
        // therefore also clears what an earlier --openings-format had set.
        field = FormatNamed(v);
        if (!field) {
            return quintor::Fail("invalid value '" + v +
                                 "' for --openings-format (offset, pos or xy)");
        }
        return quintor::Success();
    };
}

cmdline::OptionParser::Setter Order(std::optional<OpeningOrder>& field) {
    return [&field](const std::string& v) -> quintor::Result<void> {
        // Both words are checked first, so the choice below can take whatever is not "random" as
        // sequential. A third order would need a change in the test, the choice and the message.
        if (v == "sequential" || v == "random") {
            field = v == "random" ? OpeningOrder::Random : OpeningOrder::Sequential;
            return quintor::Success();
        }
        return quintor::Fail("invalid value '" + v +
                             "' for --openings-order (sequential or random)");
    };
}

// The words of an option (--sprt, --sample) read by `parse` into an optional field.
template <typename T>
cmdline::OptionParser::Setter ParsedInto(quintor::Result<T> (*parse)(std::string_view),
                                         std::optional<T>& field) {
    // T follows from the parse function and the field together, so a parser can only be paired
    // with a field of its own result type. The function pointer is copied into the setter; the
    // field is referenced.
    return [parse, &field](const std::string& v) -> quintor::Result<void> {
        quintor::Result<T> parsed = parse(v);
        if (!parsed) {
            // When an option is given twice and the second value is bad, the first must not remain
            // as if it were the answer. The parser's own failure is passed on unchanged, since it
            // can say which word was wrong.
            field.reset();
            return parsed.Failure();
        }
        field = *parsed;
        return quintor::Success();
    };
}

cmdline::OptionParser::Setter Tournament(TournamentKind& field) {
    return [&field](const std::string& v) -> quintor::Result<void> {
        // The accepted words come from TournamentName, so the option takes exactly the names that
        // function gives the kinds. A new kind has to be added to this list, and to the message
        // below, which spells the words out.
        for (const TournamentKind kind : {TournamentKind::RoundRobin, TournamentKind::Gauntlet}) {
            if (v == TournamentName(kind)) {
                field = kind;
                return quintor::Success();
            }
        }
        return quintor::Fail("invalid value '" + v +
                             "' for --tournament (round-robin or gauntlet)");
    };
}

// BYTES, or a whole number with the suffix K or M (1024 and 1024 * 1024 bytes), from 4K to 1024M.
cmdline::OptionParser::Setter LogSize(std::uintmax_t& field) {
    return [&field](const std::string& v) -> quintor::Result<void> {
        // back() on an empty string is undefined, so empty input gets a null character as its
        // unit. That matches no suffix, and the empty text goes on to the number parser as it is.
        const char unit = v.empty() ? '\0' : v.back();
        // The suffix becomes a shift: 10 for K, 20 for M, 0 for plain bytes. For "64K" the shift
        // is 10, the digits are "64", and the stored size is 64 << 10 = 65536.
        const int shift = unit == 'K' || unit == 'k' ? 10 : unit == 'M' || unit == 'm' ? 20 : 0;
        const std::string digits = shift == 0 ? v : v.substr(0, v.size() - 1);
        int number = 0;
        // The upper bound shrinks with the shift so that the shifted result never exceeds 1 << 30:
        // 1073741824 for bytes, 1048576 for K and 1024 for M. The bound also keeps the number
        // within the range of an int.
        const int high = shift == 0 ? 1 << 30 : 1 << (30 - shift);
        const std::uintmax_t low = 4096;
        // The lower limit applies to bytes after the shift, so it cannot be given to Number, whose
        // minimum here is 1. "3K" passes Number but makes 3072, below 4096, and is refused; "4K"
        // makes exactly 4096 and is accepted. Number's own message is dropped for one that
        // explains the suffixes.
        if (!cmdline::OptionParser::Number("engine-log-max", 1, high, number)(digits) ||
            (static_cast<std::uintmax_t>(number) << shift) < low) {
            return quintor::Fail("invalid value '" + v +
                                 "' for --engine-log-max (bytes, or a number with K or M; from "
                                 "4K to 1024M)");
        }
        field = static_cast<std::uintmax_t>(number) << shift;
        return quintor::Success();
    };
}

// SIZE (cmdline::ParseMemorySize).
cmdline::OptionParser::Setter MemorySize(std::uint64_t& field) {
    return [&field](const std::string& v) -> quintor::Result<void> {
        // The size is parsed into a local result first, so a refused value leaves the field as it
        // was. Unlike LogSize, this setter hands on the parser's message instead of writing its
        // own.
        quintor::Result<std::uint64_t> bytes = cmdline::ParseMemorySize(v, "--memory-limit");
        if (!bytes) {
            return bytes.Failure();
        }
        field = *bytes;
        return quintor::Success();
    };
}

// "I/N" with 1 <= I <= N <= kMaxShards.
cmdline::OptionParser::Setter Shard(int& index, int& count) {
    return [&index, &count](const std::string& v) -> quintor::Result<void> {
        const std::size_t slash = v.find('/');
        // The message is built before any test because a missing slash, a number out of range and
        // an index above the count all share it.
        const std::string bad = "invalid value '" + v + "' for --shard (I/N with 1 <= I <= N <= " +
                                std::to_string(kMaxShards) + ")";
        if (slash == std::string::npos) {
            return quintor::Fail(bad);
        }
        int i = 0, n = 0;
        // The text is split at the first slash and each side is checked against the same range.
        // The comparison of the two comes last, since it means something only once both are read:
        // "2/4" gives 2 and 4, while "3/2" passes both range checks and fails on i > n.
        if (!cmdline::OptionParser::Number("shard", 1, kMaxShards, i)(v.substr(0, slash)) ||
            !cmdline::OptionParser::Number("shard", 1, kMaxShards, n)(v.substr(slash + 1)) ||
            i > n) {
            return quintor::Fail(bad);
        }
        // Index and count are stored together, after every check, so a refused --shard never
        // leaves a new index beside an old count.
        index = i;
        count = n;
        return quintor::Success();
    };
}

// --engine KEY=VALUE...: one more engine.
cmdline::OptionParser::WordsSetter EngineWords(MatchOptions& o) {
    return [&o](const std::vector<std::string>& words) -> quintor::Result<void> {
        // The keys of --each are not merged here, because an --each may still follow on the
        // command line. CompleteEngines does that after the walk. The scope argument tells the
        // parser that the words describe one engine, where EachWords passes the scope for all of
        // them.
        quintor::Result<cmdline::EngineSettings> engine =
            cmdline::ParseEngineWords(words, cmdline::SettingsScope::Engine);
        if (!engine) {
            return quintor::Fail("--engine: " + engine.Message());
        }
        o.engines.push_back(std::move(*engine));
        return quintor::Success();
    };
}

// --each KEY=VALUE...: keys for every engine; given again, it adds keys.
cmdline::OptionParser::WordsSetter EachWords(MatchOptions& o) {
    return [&o](const std::vector<std::string>& words) -> quintor::Result<void> {
        for (const std::string& word : words) {
            // Only the first equals sign splits the word, so a value may contain more of them:
            // "option.a=b=c" gives the key "option.a" and the value "b=c". A word without the
            // sign, or with nothing before it, is refused. An empty value is handed to
            // SetEngineKey, which decides whether the key allows it.
            const std::size_t eq = word.find('=');
            const quintor::Result<void> set =
                eq == std::string::npos || eq == 0
                    ? quintor::Fail("'" + word + "' is not KEY=VALUE")
                    : cmdline::SetEngineKey(o.each, cmdline::SettingsScope::Each,
                                            word.substr(0, eq), word.substr(eq + 1));
            if (!set) {
                // The words before the bad one have already been written into o.each. That does
                // not matter to the caller, which gets an error in place of the options.
                return quintor::Fail("--each: " + set.Message());
            }
        }
        return quintor::Success();
    };
}

// --engines FILE: the engines of a JSON file, read at once so that they keep their place.
cmdline::OptionParser::Setter EnginesFrom(MatchOptions& o) {
    return [&o](const std::string& path) -> quintor::Result<void> {
        if (path.empty()) {
            return quintor::Fail("--engines needs a file name");
        }
        quintor::Result<std::vector<cmdline::EngineSettings>> read = EnginesFile::Read(path);
        if (!read) {
            return quintor::Fail("--engines: " + read.Message());
        }
        // Appending keeps the order of the file and the place of the option among the other
        // engines: with two engines in the file, "--engines FILE E" makes the file's engines
        // numbers 1 and 2 and E number 3. The position counts, since a gauntlet is played around
        // the first engine.
        o.engines.insert(o.engines.end(), read->begin(), read->end());
        return quintor::Success();
    };
}

// Each row gives the long name, the short letter or a null character, whether a value follows, and
// the setter. The rows for --engine and --each have no plain setter and supply one that takes a
// list of words instead. The setters keep references into o, so the table must not be used once o
// has been moved or destroyed. A new option needs a row here and a paragraph in the help text,
// which is not made from this table.
std::vector<cmdline::OptionParser::Option> Options(MatchOptions& o) {
    using namespace cmdline::OptionParser;
    return cmdline::ToolOptions::WithShared(
        {
            {"games", 'n', true, Number("games", 1, kMaxGames, o.games)},
            {"rounds", '\0', true, Number("rounds", 1, kMaxGames, o.rounds)},
            {"tournament", '\0', true, Tournament(o.tournament)},
            {"concurrency", 'j', true, Number("concurrency", 1, kMaxConcurrency, o.concurrency)},
            {"affinity", '\0', false, Flag(o.affinity)},
            {"sgf", '\0', true, Path("sgf", o.sgfPath)},
            {"pgn", '\0', true, Path("pgn", o.pgnPath)},
            {"json", '\0', true, Path("json", o.jsonPath)},
            {"tc", '\0', true, cmdline::TimeControl(o.lineTiming, o.lineTimingGiven)},
            {"draw-after", '\0', true,
             Number("draw-after", 1, game::kMaxBoardSize * game::kMaxBoardSize, o.drawAfter)},
            {"tc-margin", '\0', true,
             Number("tc-margin", 0, engine::kMaxLineMarginMs, o.lineTiming.marginMs)},
            {"memory-limit", '\0', true, MemorySize(o.memoryLimit)},
            {"engine-log", '\0', true, Path("engine-log", o.engineLogDir)},
            {"engine-log-max", '\0', true, LogSize(o.engineLogMax)},
            {"protocol-log", '\0', false, Flag(o.protocolLog)},
            {"openings", '\0', true, Path("openings", o.openingsPath)},
            {"openings-format", '\0', true, Format(o.openingsFormat)},
            {"openings-order", '\0', true, Order(o.openingsOrder)},
            {"openings-start", '\0', true,
             OptionalNumber("openings-start", 1, kMaxOpeningsStart, o.openingsStart)},
            {"openings-transform", '\0', false, Flag(o.openingsTransform)},
            {"seed", '\0', true, OptionalNumber("seed", 0, kMaxSeed, o.seed)},
            {"sprt", '\0', true, ParsedInto(&ParseSprt, o.sprt), true},
            {"sample", '\0', true, ParsedInto(&ParseSampleSettings, o.sample), true, nullptr,
             {"lz4"}},
            {"summary-json", '\0', true, Path("summary-json", o.summaryJsonPath)},
            {"report", '\0', true, Path("report", o.reportPath)},
            {"progress-every", '\0', true, Number("progress-every", 1, kMaxGames, o.progressEvery)},
            {"resume", '\0', false, Flag(o.resume)},
            {"sandbox", '\0', false, Flag(o.sandbox)},
            {"log-games", '\0', false, Flag(o.logGames)},
            {"stop-on-failure", '\0', false, Flag(o.stopOnFailure)},
            {"name-from-about", '\0', false, Flag(o.nameFromAbout)},
            {"shard", '\0', true, Shard(o.shardIndex, o.shardCount)},
            {"engine", '\0', true, nullptr, false, EngineWords(o)},
            {"each", '\0', true, nullptr, false, EachWords(o)},
            {"engines", '\0', true, EnginesFrom(o)},
        },
        o.timing, o.quiet, o.help, o.version);
}

// The options that only mean something together with others.
std::string CheckCombinations(const MatchOptions& o) {
    if (o.resume && o.jsonPath.empty()) {
        return "--resume needs --json FILE: the records to continue";
    }
    // With more than two engines there are several pairings and no single difference for the test
    // to judge, and a shard sees only its own slice of the games. A count of 1, as in --shard 1/1,
    // covers the whole schedule and is accepted.
    if (o.sprt && (o.engines.size() != 2 || o.shardCount > 1)) {
        return "--sprt needs exactly two engines and no --shard";
    }
    // This branch returns in either case, so without an openings file none of the later rules
    // apply and an odd --games is allowed. The chain reports just one stray option, the first in
    // its own order: "--seed 5 --openings-order random" names --openings-order. An explicit
    // "sequential" counts as stray too, because the test is whether the optional holds a value,
    // not which one.
    if (o.openingsPath.empty()) {
        const char* stray = o.openingsFormat  ? "--openings-format"
                            : o.openingsOrder ? "--openings-order"
                            : o.openingsStart ? "--openings-start"
                            : o.openingsTransform ? "--openings-transform"
                            : o.seed          ? "--seed"
                                              : nullptr;
        return stray != nullptr ? std::string(stray) + " needs --openings FILE" : "";
    }
    // An empty optional compares unequal to Random, so this refuses a seed both with sequential
    // order and with no --openings-order at all.
    if (o.seed && o.openingsOrder != OpeningOrder::Random) {
        return "--seed needs --openings-order random";
    }
    // A single full run may leave the seed out and have one picked. Shards 1/2 and 2/2 started
    // separately would each pick their own, and their slices would come from two different
    // shuffles.
    if (o.seed == std::nullopt && o.openingsOrder == OpeningOrder::Random &&
        (o.resume || o.shardCount > 1)) {
        return "--openings-order random with --resume or --shard needs --seed, so that every run "
               "has the same schedule";
    }
    // With 3 games a pairing would play its first opening twice and its second only once, leaving
    // one engine without its turn as X.
    if (o.games % 2 != 0) {
        return "--games must be even with --openings (each opening is played twice, once with "
               "each engine as X)";
    }
    return {};
}

// Fills --each's keys into every engine; refuses two engines given one name.
std::string CompleteEngines(MatchOptions& o) {
    std::set<std::string> names;
    for (cmdline::EngineSettings& engine : o.engines) {
        quintor::Result<cmdline::EngineSettings> complete = cmdline::WithEach(engine, o.each);
        if (!complete) {
            return complete.Message();
        }
        engine = std::move(*complete);
        // The test is made on the merged settings, and insert reports false when the name is
        // already in the set. Engines without a name of their own are skipped, so the same
        // executable may be given twice.
        if (engine.name && !names.insert(*engine.name).second) {
            return "two engines are named '" + *engine.name + "'";
        }
    }
    return {};
}

std::string CheckEngines(MatchOptions& o) {
    // --help and --version have to work without engines, so nothing further is checked. An error
    // met during the walk itself is still reported, because this function is not reached then.
    if (o.help || o.version) {
        return {};
    }
    if (o.engines.size() < 2) {
        return "two or more engines are needed: ENGINE1 ENGINE2 [ENGINE...]";
    }
    if (o.engines.size() > static_cast<std::size_t>(kMaxEngines)) {
        return "too many engines: at most " + std::to_string(kMaxEngines);
    }
    // The number of engines is checked before this call, and CheckCombinations and the schedule
    // count come after it. Each step returns at once, so the user sees one error at a time.
    if (const std::string error = CompleteEngines(o); !error.empty()) {
        return error;
    }
    if (const std::string error = CheckCombinations(o); !error.empty()) {
        return error;
    }
    if (const std::string error = CheckServeOptions(o.serve); !error.empty()) {
        return error;
    }
    // --games and --rounds are each limited to kMaxGames on their own, but the schedule multiplies
    // them by the number of pairings. Four engines in a round-robin make 6 pairings; with 10 games
    // and 5 rounds that is 6 * 10 * 5 = 300 games. Only the total shows whether the limit holds.
    if (Schedule::CountGames(o.Shape(), kMaxGames) > kMaxGames) {
        return "too many games: the schedule may hold at most " + std::to_string(kMaxGames);
    }
    return {};
}

// The --help lines of the engine settings.
std::string EngineSettingsHelp() {
    // The raw string is printed as it stands, so its indentation and line breaks are the layout.
    // It ends with a line break so that the rule help, which MatchUsage appends next, starts on a
    // line of its own. The keys are listed by hand and have to be kept in step with those the
    // settings parser accepts.
    return R"(      --engine KEY=VALUE...
                         one engine with settings of its own, in the words of
                         the form KEY=VALUE that follow:
                           cmd=PATH       the executable (required)
                           name=NAME      its name in the summary, records and
                                          log file (default: the file name)
                           args="ARGS"    arguments, split like shell words;
                                          no shell runs
                           protocol=P     file (the default) or line
                           tc=MOVE_MS[/GAME_MS[+INC_MS]]  a line engine's
                                          own --tc
                           memory=SIZE    its own --memory-limit
                           dir=WORKDIR    a line engine's working directory
                                          (existing, used as it is; default:
                                          a private one)
                           threads=N      a line engine's threads, sent as
                                          INFO thread_num
                           nodes=N        its nodes a move, INFO max_node
                           depth=N        its depth a move, INFO max_depth
                           send=board     give a line engine the whole
                                          position (BOARD) before every move,
                                          not only the opponent's move (TURN)
                           option.KEY=VALUE  sent to a line engine as
                                          "INFO KEY VALUE" at every game's
                                          start, after Quintor's INFO lines
      --each KEY=VALUE...  keys for every engine that lacks them (tc, dir,
                         threads, nodes, depth, send and option.KEY reach
                         line engines only)
      --name-from-about  name each line engine without name= by its ABOUT
                         name and version (NAME VERSION, NAME VERSION#2 for
                         a second); one that gives none keeps its file name
      --engines FILE     engines from a JSON array of objects with these keys
                         ("args" may be an array, options an object
                         "options": {"KEY": VALUE})
)";
}

}  // namespace

quintor::Result<MatchOptions> ParseMatchOptions(const std::vector<std::string>& args) {
    // Declared before the table because the setters refer to its fields. It is returned only after
    // the walk, when no setter will be called again.
    MatchOptions options;
    std::vector<cmdline::OptionParser::Option> table = Options(options);
    for (cmdline::OptionParser::Option& option : cmdline::RuleOptions(options.rules)) {
        table.push_back(std::move(option));
    }
    for (cmdline::OptionParser::Option& option : ServeOptionTable(options.serve, true)) {
        table.push_back(std::move(option));
    }
    // Arguments that belong to no option arrive in the lambda as operands, and each becomes an
    // engine at the end of the same list that --engine and --engines fill. That shared list is
    // what makes mixed forms count in command line order.
    const quintor::Result<void> walked =
        cmdline::OptionParser::Parse(args, table, [&options](const std::string& operand) {
            options.engines.push_back(cmdline::OperandSettings(operand));
            return quintor::Success();
        });
    // From here on an empty string stands for success, so every failure on the way must carry a
    // message. The checks run only after a complete walk, as they would otherwise judge
    // half-filled options.
    const std::string error = walked ? CheckEngines(options) : walked.Message();
    if (!error.empty()) {
        // Messages quote arguments just as they were typed, for instance the value given to
        // --shard. Passing the finished text through Printable here covers all of them, so the
        // setters need not do it one by one.
        return quintor::Fail(cmdline::Escape::Printable(error));
    }
    // Without --tc, line engines take their time per move from the shared timing options: a waitMs
    // of 5000 gives a moveMs of 5000. This waits until after the walk because the option that sets
    // waitMs may come anywhere. marginMs is left alone, so --tc-margin also takes effect without
    // --tc.
    if (!options.lineTimingGiven) {
        options.lineTiming.moveMs = options.timing.waitMs;
        options.lineTiming.gameMs = 0;
    }
    return options;
}

// Joins the synopsis, the options of this command and the help sections shared with other tools.
// Defaults such as "default 2" and limits such as "from 4K to 1024M" are plain text, not taken
// from the fields or constants, so a change there has to be repeated here. Inside the raw strings
// a closing parenthesis directly followed by a double quote would end the literal, so the wording
// must avoid that pair.
std::string MatchUsage(const std::string& program) {
    return cmdline::ToolText::UsageLine(program, "ENGINE1 ENGINE2 [ENGINE...]") + "       " +
           program + " [OPTIONS] --engine cmd=PATH [KEY=VALUE...] --engine ...\n" + "       " +
           program + " merge [--summary-json FILE] RECORDS.jsonl...\n" + "       " + program +
           " merge --samples OUT SAMPLES...\n" + "       " + program +
           " report -o FILE [--sprt ...] RECORDS.jsonl...\n" + "       " + program +
           " watch --serve ADDR:PORT RECORDS.jsonl...\n" +
           R"(
Plays a match of five-in-a-row games on a 20x20 board between two engines, or a
tournament between more, and prints the score, the Elo and the failures of each
engine. --rule and --board-size choose another rule or board.

ENGINEs are engine executables: paths, or patterns with * and ? (the first
match is used), named by the file name of the executable found; when an earlier
engine has the same file name, a later one is named NAME#2 (NAME#3, ...).
Player X moves first. Each pairing plays --games games per round, the colours
swapped from game to game: with two engines, ENGINE1 plays X in odd games.
An engine talks through the exchange files (started once per move); with the
prefix line: (line:ENGINE) it talks the line protocol on its standard input
and output (one process for game after game). file:ENGINE names a file engine
whose name begins with line: or file:. Both kinds may meet in one match.
Engines with settings of their own are given with --engine (see below); all
of them are numbered in the order given.

Options:
  -n, --games N          games of each pairing in one round (default 2)
      --rounds R         play the whole schedule R times (default 1)
      --tournament KIND  round-robin (every pair of engines meets, the
                         default) or gauntlet (ENGINE1 meets each of the
                         others)
  -j, --concurrency J    games played at once, each in its own exchange
                         directory (default 1)
)" + cmdline::ToolOptions::TimingHelp() +
           cmdline::LineLinkHelp() + EngineSettingsHelp() + cmdline::RuleHelp() +
           R"(      --memory-limit SIZE  the most memory each engine and everything it starts
                         may hold at once: bytes, or a whole number with K, M
                         or G (kibi-, mebi-, gibibytes); a line engine is told
                         it as INFO max_memory; one that goes over it is
                         stopped and loses, end kind "memory" (Linux: a memory
                         cgroup where one can be made, else a watch of its
                         resident size; Windows: its job's limit)
      --draw-after N     a game that reaches N moves (an opening's counted)
                         without five ends as a draw, end kind "adjudicated"
      --sgf FILE         append every finished game to FILE as an SGF record
      --affinity         pin each engine of the games played at once, with
                         everything it starts, to a CPU of its own, of those
                         the runner may use; with fewer than 2 x J of them,
                         each game to one CPU that its engines share;
                         refused when -j asks for more games than CPUs
      --pgn FILE         append every finished game to FILE as a PGN game, for
                         rating tools (Ordo, BayesElo) and pgn-extract: White
                         is the side that moved first, the moves are a comment
      --json FILE        append every finished game to FILE as one JSON line
      --summary-json FILE  write the final standings to FILE as JSON
      --report FILE      write an HTML report of the games to FILE (charts, the
                         crosstable, games to replay; one file, no network),
                         rewritten at most once a second and at the end
      --serve ADDR:PORT  serve a live view of the run to a browser while it
                         lasts: a board for each game being played, updated
                         move by move, above the run's HTML report (the page
                         of --report), kept current; the address to open is
                         printed on standard error; PORT alone is
                         127.0.0.1:PORT, port 0 one the system picks; nothing
                         is loaded from the network
      --serve-token TOKEN  the token every request must then carry (at least
                         16 of A-Z a-z 0-9 - . _ ~; "random" makes one);
                         needed for an address other than this machine's own
                         (127.0.0.1, ::1, localhost)
      --serve-messages   show the engines' MESSAGE lines on the live view
      --progress-every N  when standard error is no terminal (a log), print a
                         line with the score, the Elo and the LLR every N
                         games (default 100)
      --log-games        print a line for every finished game to standard
                         error: its number, the engines, the result, how it
                         ended and why, its moves and its time
      --stop-on-failure  stop the match at the first crash, time loss, loss
                         over the memory limit or failed start: no new game
                         starts, the running ones finish and are recorded,
                         and the exit status is 1
      --resume           continue the games in the --json FILE: check that
                         they belong to this schedule, play only the missing
                         ones
      --sandbox          run every engine contained: it sees only its own folder
                         and its working folder (a line engine also its INFO
                         folder), has no network and a limited number of
                         processes (bubblewrap on Linux)
      --shard I/N        play only the I-th of N contiguous slices of the
                         game numbers; join the records with merge
      --openings FILE    start the games from the openings in FILE, one per line
                         ("default": the set shipped with the program); each
                         opening is played twice, once with each engine as X,
                         so --games must be even; the file starts again from
                         its top when it runs out; every pairing plays the
                         same openings in the same order
      --openings-format F  offset, pos or xy (default: detected from the file)
      --openings-order O   sequential (default) or random
      --openings-start N   begin at the N-th opening of the order (default 1)
      --openings-transform  play each opening in the eight symmetries of the
                         board in turn (identity, the rotations by 90, 180 and
                         270 degrees, the mirrors left-right, top-bottom and
                         about both diagonals) before the next one; each
                         record names its symmetry
      --seed N           seed of the random order (default: picked and shown;
                         needed with --resume or --shard)
      --sprt elo0=E0 elo1=E1 alpha=A beta=B
                         stop the match as soon as a sequential probability
                         ratio test over the complete pairs accepts H0 (Elo
                         difference E0) or H1 (E1): logistic Elo, pentanomial
                         model; elo1 required, elo0 0, alpha and beta 0.05 by
                         default; --games is then the most games played
      --sample file=FILE [format=csv|bin|binpack] [freq=F] [lz4] [seed=N]
                         training data: each engine move kept with chance F
                         (default 1) as the position, the move and the
                         result, in c-gomoku-cli's formats (csv default);
                         lz4 compresses the file as an LZ4 frame; the moves
                         kept depend on N and the game's number alone; the
                         words in any order; FILE.games beside it names the
                         schedule and the games (--resume writes both afresh)
)" + cmdline::ToolOptions::GeneralHelp() +
           R"(
The games are numbered by a fixed rule: the same command line always gives
the same game numbers, pairings and colours. "merge" reads the JSON records of
shards or runs of one schedule, refuses duplicates and games of another
schedule, names the missing games, and prints the summary of all of them;
"merge --samples OUT" joins their sample files into OUT in game order.
"report" writes the HTML report of such records (see report --help); "watch"
serves a live view of such records while they grow, the shards of a run on a
cluster for instance (see watch --help).

An engine that cannot be started, leaves no readable answer or plays an
illegal move loses the game; so does a line engine that crashes or exceeds its
time. Under renju, X loses by a forbidden move (end "forbidden", the reason in
the record). A full board without five is a draw.

Opening files: blank lines and lines starting with # are skipped; every other
line is one opening, its moves alternating from X, in one of three formats:
  offset  dx,dy from the centre, separated by commas or blanks: 8,-3, 6,-4, 5,-4
          (x = dx + 10, y = dy + 10, on N x N boards dx + N/2; the format of
          c-gomoku-cli's files)
  pos     column letter a..t or A..T (x 0..19) and row 1..20 (y 0..19): d3e5f6
  xy      x,y from 0 separated by blanks, as in tah.dat: 10,10 11,11 9,11
A file is pos when its first opening starts with a letter, xy when a line has
two or more x,y moves separated by blanks and the file cannot be read as
offsets, and offset otherwise; a file that reads both ways (0,0 1,1) is
refused: name its format with --openings-format. A move off
the board or on a taken cell, an opening with five in a row (under the rule),
or under renju a forbidden move of X, is refused with FILE:LINE before any
game is played.

Exit status: 0 when the match ran, 1 on an error while running it (or games
missing in a merge), 2 on bad usage, an engine that cannot be found, an
openings file that cannot be used or records that do not belong to the
schedule, 130, 143 or 129 when stopped by SIGINT, SIGTERM or SIGHUP (the
games finished until then are recorded and summarised).
)";
}

}  // namespace quintor::cli
