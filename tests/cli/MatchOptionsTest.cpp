/*
 * Checks the command line of quintor-match at two levels. Most tests hand ParseMatchOptions a list
 * of words and get back a result that holds either the filled MatchOptions or an error message, so
 * Ok() is asserted before the result is dereferenced. The refusal tests are tables of words paired
 * with a fragment that the message must contain. The last two tests start the real executable
 * through RunMatch and look at its exit status and both output streams. Tests that need engine or
 * opening files write them into a ScratchDir first, because the parser and the program read them
 * from disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/MatchOptions.h"
#include "cmdline/ShellWords.h"
#include "tests/support/MatchProcess.h"
#include "tests/support/ScratchDir.h"

using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;
using namespace quintor::cli;

using namespace quintor::match;

namespace {

using Args = std::vector<std::string>;

// The cmd of each engine, in order.
Args Cmds(const MatchOptions& o) {
    // The list comes back by value so that a test can compare all engines at once. A missing,
    // extra or misplaced operand then shows up as one failed comparison, which checks of single
    // elements could let through.
    Args cmds;
    for (const quintor::cmdline::EngineSettings& engine : o.engines) {
        cmds.push_back(engine.cmd);
    }
    return cmds;
}

// Every spelling of every option lands in the right field; operands may stand anywhere.
TEST(MatchOptions, ParsesEverySpelling) {
    // The words mix the joined form (--games=10), the separate form (-j 2) and a bare flag (-q),
    // with e1 between options and e2 at the end. If an option took too few or too many words, its
    // value would end up among the engines or an engine would vanish.
    const auto p =
        ParseMatchOptions({"--games=10", "e1", "-j", "2", "--timeout-ms", "300", "--settle-ms=0",
                           "--sgf", "g.sgf", "--json=g.json", "-q", "e2"});
    ASSERT_TRUE(p.Ok()) << p.Message();
    // This refers into p rather than copying it, and it is used again further down, after other
    // command lines have been parsed. p therefore has to stay alive and unchanged for the whole
    // test.
    const MatchOptions& o = *p;
    EXPECT_EQ(o.games, 10);
    EXPECT_EQ(o.concurrency, 2);
    EXPECT_EQ(o.timing.waitMs, 300);
    // Zero is a legal settle time, while --settle-ms=-1 and --timeout-ms=0 are both refused in
    // RefusesBadUsage. The two times have different lower bounds and can't share one range check.
    EXPECT_EQ(o.timing.settleMs, 0);
    EXPECT_EQ(o.sgfPath, "g.sgf");
    EXPECT_EQ(o.jsonPath, "g.json");
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.openingsPath, "");

    const auto op =
        ParseMatchOptions({"--openings", "o.txt", "--openings-format=pos", "--openings-order",
                           "random", "--openings-start=5", "--seed", "0", "e1", "e2"});
    // This line also has to satisfy the rules that tie options together. The seed is accepted
    // because --openings and the random order are both present, and the game count is left at its
    // default of 2, which is even as --openings demands.
    ASSERT_TRUE(op.Ok()) << op.Message();
    EXPECT_EQ(op->openingsPath, "o.txt");
    EXPECT_EQ(op->openingsFormat, OpeningFormat::Pos);
    EXPECT_EQ(op->openingsOrder, OpeningOrder::Random);
    EXPECT_EQ(op->openingsStart, 5);
    // Seed 0 is a value like any other and must not be read as "no seed given"; the lowest refused
    // seed in the tables is -1.
    EXPECT_EQ(op->seed, 0);
    EXPECT_FALSE(op->sprt.has_value());

    // --sprt takes the key=value words that follow it, cutechess style, or one joined value.
    for (const Args& args :
         {Args{"--sprt", "elo0=-1", "elo1=4", "alpha=0.1", "beta=0.2", "e1", "e2"},
          Args{"e1", "--sprt=elo0=-1,elo1=4", "alpha=0.1", "e2", "--sprt",
               "elo0=-1 elo1=4 alpha=0.1 beta=0.2"}}) {
        // Only the first = splits an option from its value, so --sprt=elo0=-1,elo1=4 carries the
        // value elo0=-1,elo1=4, which is split again at the comma. The words that follow still
        // belong to it, so alpha=0.1 is taken and e2 ends the run. The second --sprt shows blanks
        // as separators and that giving the option twice is not an error.
        const auto sp = ParseMatchOptions(args);
        ASSERT_TRUE(sp.Ok()) << sp.Message() << args[1];
        ASSERT_TRUE(sp->sprt.has_value());
        EXPECT_EQ(sp->sprt->elo0, -1.0);
        EXPECT_EQ(sp->sprt->elo1, 4.0);
        // Comparing doubles exactly works here because the text 0.1 and the literal 0.1 must both
        // become the double nearest to 0.1. A parser that built the number up digit by digit with
        // rounding errors could fail this check.
        EXPECT_EQ(sp->sprt->alpha, 0.1);
        EXPECT_EQ(sp->sprt->beta, 0.2);
        EXPECT_EQ(Cmds(*sp), Args({"e1", "e2"}));
    }
    // --sample's lz4 stands anywhere among its key=value words.
    for (const Args& args :
         {Args{"--sample", "file=s.bin", "format=bin", "lz4", "freq=0.5", "e1", "e2"},
          Args{"e1", "--sample", "lz4", "freq=0.5", "file=s.bin", "format=bin", "e2"},
          Args{"--sample=format=bin", "freq=0.5", "file=s.bin", "lz4", "e1", "e2"}}) {
        // lz4 has no = in it, so the parser can't use "contains an equals sign" as its only test
        // for where the words of --sample end. Taken for an operand, lz4 would become an engine,
        // and the Cmds check below would fail.
        const auto sa = ParseMatchOptions(args);
        ASSERT_TRUE(sa.Ok()) << sa.Message() << args[1];
        ASSERT_TRUE(sa->sample.has_value());
        EXPECT_EQ(sa->sample->path, "s.bin");
        EXPECT_EQ(sa->sample->format, SampleFormat::Bin);
        EXPECT_TRUE(sa->sample->lz4);
        EXPECT_EQ(sa->sample->freq, 0.5);
        EXPECT_EQ(Cmds(*sa), Args({"e1", "e2"}));
    }
    // "--" ends the words too: an engine may be called like one.
    const auto kw = ParseMatchOptions({"--sprt", "elo1=5", "--", "a=b", "e2"});
    ASSERT_TRUE(kw.Ok()) << kw.Message();
    // Without the "--", a=b would count as one more --sprt word and be refused as an unknown
    // parameter, as gamma=0.1 is in RefusesBadUsage. The line also shows that elo1 alone is enough
    // for --sprt, the other three parameters being optional.
    EXPECT_EQ(kw->engines[0].cmd, "a=b");
    EXPECT_EQ(Cmds(o), Args({"e1", "e2"}));

    const auto t =
        ParseMatchOptions({"--tournament", "gauntlet", "--rounds=3", "--shard", "2/5", "--resume",
                           "--json", "t.json", "--summary-json=s.json", "a", "b", "c"});
    // --resume is accepted only because --json names a file; RefusesBadUsage has the same flag
    // without it. Three engines also show that two is a minimum and not a fixed number.
    ASSERT_TRUE(t.Ok()) << t.Message();
    EXPECT_EQ(t->tournament, TournamentKind::Gauntlet);
    EXPECT_EQ(t->rounds, 3);
    // Shards count from one: 2/5 is the second of five. The valid indexes run from 1 to the count,
    // so 0/2 and 3/2 are refused, and the default 1/1 stands for the whole schedule.
    EXPECT_EQ(t->shardIndex, 2);
    EXPECT_EQ(t->shardCount, 5);
    EXPECT_TRUE(t->resume);
    EXPECT_EQ(t->summaryJsonPath, "s.json");
    EXPECT_EQ(Cmds(*t), Args({"a", "b", "c"}));
    EXPECT_TRUE(t->Shape() == (ScheduleShape{3, TournamentKind::Gauntlet, 2, 3}));

    // The line link's time and logs; the margin stays when --tc comes after it.
    const auto l = ParseMatchOptions({"--tc-margin", "50", "--tc=200/9000+25", "--engine-log", "logs",
                                      "--engine-log-max=64K", "--protocol-log", "a", "b"});
    ASSERT_TRUE(l.Ok()) << l.Message();
    // The form is MOVE/GAME+INCREMENT in milliseconds, so 200/9000+25 gives 200 per move, 9000 per
    // game and 25 added. The increment needs a game time to add to: 100+5 is refused, and so is a
    // game time of 0.
    EXPECT_EQ(l->lineTiming.moveMs, 200);
    EXPECT_EQ(l->lineTiming.gameMs, 9000);
    EXPECT_EQ(l->lineTiming.incMs, 25);
    EXPECT_EQ(l->lineTiming.marginMs, 50);
    // K and M are powers of two: 64K is 65536 bytes and 2M is 2097152, while a number without a
    // suffix, such as 5000, counts bytes. RefusesBadUsage holds values outside the accepted range
    // on both sides, 1K and 2G.
    EXPECT_EQ(l->engineLogMax, 64u * 1024u);
    EXPECT_TRUE(l->protocolLog);
    EXPECT_EQ(ParseMatchOptions({"--engine-log-max", "2M", "a", "b"})->engineLogMax, 2u << 20);
    EXPECT_EQ(ParseMatchOptions({"--engine-log-max", "5000", "a", "b"})->engineLogMax, 5000u);
}

TEST(MatchOptions, DefaultsAndShortForms) {
    const auto d = ParseMatchOptions({"a", "b"});
    // Two operands alone are a complete command line, so the defaults must also pass every check
    // between options. The values written out below are what a user gets without asking, and
    // changing one in the parser means changing it here too.
    ASSERT_TRUE(d.Ok()) << d.Message();
    EXPECT_EQ(d->games, 2);
    EXPECT_EQ(d->concurrency, 1);
    EXPECT_EQ(d->timing.waitMs, 30000);
    EXPECT_EQ(d->timing.settleMs, 100);
    EXPECT_FALSE(d->quiet);
    EXPECT_EQ(d->tournament, TournamentKind::RoundRobin);
    EXPECT_EQ(d->rounds, 1);
    EXPECT_EQ(d->shardIndex, 1);
    EXPECT_EQ(d->shardCount, 1);
    // The margin and the log size are compared with the engine code's own constants, not with
    // numbers, so the test follows if those constants change. It checks that the options take
    // their defaults from there.
    EXPECT_EQ(d->lineTiming.marginMs, quintor::engine::kDefaultLineMarginMs);
    EXPECT_EQ(d->engineLogMax, quintor::engine::EngineLog::kDefaultMaxBytes);
    EXPECT_FALSE(d->protocolLog);
    EXPECT_TRUE(d->rules.IsDefault());
    const auto r = ParseMatchOptions({"--rule=renju", "--board-size", "15", "a", "b"});
    ASSERT_TRUE(r.Ok()) << r.Message();
    EXPECT_EQ(r->rules, (quintor::game::Rules{quintor::game::Rule::Renju, 15}));
    // 22 and 5 are the two ends of the accepted range. Their neighbours 23 and 4 are refused in
    // RefusesBadUsage, so the pairs together pin both limits exactly.
    EXPECT_EQ(ParseMatchOptions({"--board-size=22", "a", "b"})->rules.size, 22);
    EXPECT_EQ(ParseMatchOptions({"--board-size=5", "a", "b"})->rules.size, 5);
    EXPECT_EQ(d->progressEvery, 100);
    EXPECT_EQ(d->reportPath, "");
    const auto rp = ParseMatchOptions({"--report=r.html", "--progress-every", "7", "a", "b"});
    ASSERT_TRUE(rp.Ok()) << rp.Message();
    EXPECT_EQ(rp->reportPath, "r.html");
    EXPECT_EQ(rp->progressEvery, 7);

    // Bundled flags with an attached value; "--" makes a dash-led name an operand.
    const auto b = ParseMatchOptions({"-qn6", "-j3", "--", "-a", "-"});
    // -qn6 is read letter by letter: q takes no value, so n begins a new option, and as n does
    // take one, the rest of the word, 6, is its value. In the opposite order, everything after n
    // would be its value.
    ASSERT_TRUE(b.Ok()) << b.Message();
    EXPECT_TRUE(b->quiet);
    EXPECT_EQ(b->games, 6);
    EXPECT_EQ(b->concurrency, 3);
    EXPECT_EQ(Cmds(*b), Args({"-a", "-"}));

    // --help and --version need no engines.
    EXPECT_TRUE(ParseMatchOptions({"--help"})->help);
    EXPECT_TRUE(ParseMatchOptions({"-V"}).Ok());
}

// Each mistake is refused with a message that names it.
TEST(MatchOptions, RefusesBadUsage) {
    // Each error is only a part of the expected message. Numbers are read strictly: a plus sign, a
    // leading blank or trailing letters are refused, though C's strtol would accept them, and
    // 99999999999 is past the range of a 32-bit int. Some rows use values that are fine alone and
    // fail together: 1001 games in each of 1000 rounds make 1,001,000 games for the single
    // pairing. Control bytes in an unknown option come back as visible escapes such as \x1b, so
    // the message can't drive the user's terminal.
    const struct {
        Args args;
        std::string error;
    } cases[] = {
        {{}, "two or more engines are needed"},
        {{"a"}, "two or more engines are needed"},
        {{"--tournament=swiss", "a", "b"}, "invalid value 'swiss' for --tournament"},
        {{"--rounds=0", "a", "b"}, "invalid value '0' for --rounds"},
        {{"--shard=0/2", "a", "b"}, "invalid value '0/2' for --shard"},
        {{"--shard=3/2", "a", "b"}, "invalid value '3/2' for --shard"},
        {{"--shard=2", "a", "b"}, "invalid value '2' for --shard"},
        {{"--shard=1/", "a", "b"}, "invalid value '1/' for --shard"},
        {{"--resume", "a", "b"}, "--resume needs --json FILE"},
        {{"--openings=o", "--openings-order=random", "--shard=1/2", "a", "b"},
         "--openings-order random with --resume or --shard needs --seed"},
        {{"-n", "1001", "--rounds", "1000", "a", "b"}, "too many games"},
        {{"--games=0", "a", "b"}, "invalid value '0' for --games"},
        {{"--games=+3", "a", "b"}, "invalid value '+3' for --games"},
        {{"--games", " 3", "a", "b"}, "invalid value ' 3' for --games"},
        {{"--games=3x", "a", "b"}, "invalid value '3x' for --games"},
        {{"--games=99999999999", "a", "b"}, "invalid value '99999999999' for --games"},
        {{"-j", "65", "a", "b"}, "invalid value '65' for --concurrency"},
        {{"--timeout-ms=0", "a", "b"}, "invalid value '0' for --timeout-ms"},
        {{"--settle-ms=-1", "a", "b"}, "invalid value '-1' for --settle-ms"},
        {{"--tc-margin=-1", "a", "b"}, "invalid value '-1' for --tc-margin"},
        {{"--tc=100/0", "a", "b"}, "invalid value '100/0' for --tc"},
        {{"--draw-after=0", "a", "b"}, "invalid value '0' for --draw-after"},
        {{"--draw-after=ten", "a", "b"}, "invalid value 'ten' for --draw-after"},
        {{"--tc=100+5", "a", "b"}, "invalid value '100+5' for --tc"},
        {{"--tc=100/500+", "a", "b"}, "invalid value '100/500+' for --tc"},
        {{"--tc=100/500+-5", "a", "b"}, "invalid value '100/500+-5' for --tc"},
        {{"--tc=-100", "a", "b"}, "invalid value '-100' for --tc"},
        {{"--tc-margin=60001", "a", "b"}, "invalid value '60001' for --tc-margin"},
        {{"--engine-log-max=1K", "a", "b"}, "invalid value '1K' for --engine-log-max"},
        {{"--engine-log-max=2G", "a", "b"}, "invalid value '2G' for --engine-log-max"},
        {{"--engine-log-max=M", "a", "b"}, "invalid value 'M' for --engine-log-max"},
        {{"a", "b", "--games"}, "option '--games' requires an argument"},
        {{"a", "b", "-n"}, "option '-n' requires an argument"},
        {{"--bogus", "a", "b"}, "unrecognized option '--bogus'"},
        {{"-x", "a", "b"}, "invalid option -- 'x'"},
        {{"--quiet=1", "a", "b"}, "option '--quiet' doesn't allow an argument"},
        {{"--json=", "a", "b"}, "--json needs a file name"},
        {{"--report=", "a", "b"}, "--report needs a file name"},
        {{"--progress-every=0", "a", "b"}, "invalid value '0' for --progress-every"},
        {{"--x\n\x1b[2J", "a", "b"}, "unrecognized option '--x\\x0a\\x1b[2J'"},
        {{"--openings", "o", "-n", "3", "a", "b"}, "--games must be even with --openings"},
        {{"--openings=", "a", "b"}, "--openings needs a file name"},
        {{"--openings-format", "fen", "a", "b"}, "invalid value 'fen' for --openings-format"},
        {{"--openings-order", "shuffled", "a", "b"},
         "invalid value 'shuffled' for --openings-order"},
        {{"--openings-start", "0", "a", "b"}, "invalid value '0' for --openings-start"},
        {{"--seed", "-1", "a", "b"}, "invalid value '-1' for --seed"},
        {{"--seed", "3", "a", "b"}, "--seed needs --openings FILE"},
        {{"--openings-format", "xy", "a", "b"}, "--openings-format needs --openings FILE"},
        {{"--openings=o", "--seed", "3", "a", "b"}, "--seed needs --openings-order random"},
        {{"--sprt", "elo0=5", "a", "b"}, "--sprt needs elo1=E1"},
        {{"--sprt", "elo1=5", "alpha=0.5", "a", "b"}, "--sprt needs alpha and beta between"},
        {{"--sprt", "elo0=5", "elo1=5", "a", "b"}, "--sprt needs elo1 greater than elo0"},
        {{"--sprt", "elo1=5", "gamma=0.1", "a", "b"}, "invalid --sprt parameter 'gamma=0.1'"},
        {{"--sample", "file=s", "lz4=1", "a", "b"}, "--sample: lz4 takes no value ('lz4=1')"},
        {{"--sample", "file=s", "lz4", "freq=2", "a", "b"}, "invalid value '2' for freq"},
        {{"--sample", "lz4", "format=csv", "a", "b"}, "--sample needs file=FILE"},
        {{"--rule", "gomoku", "a", "b"}, "invalid value 'gomoku' for --rule"},
        {{"--board-size", "4", "a", "b"}, "invalid value '4' for --board-size"},
        {{"--board-size", "23", "a", "b"}, "invalid value '23' for --board-size"},
    };
    for (const auto& c : cases) {
        const auto p = ParseMatchOptions(c.args);
        // The first row has no words at all, so args[0] is read only after the check for an empty
        // list. A row that parses without error ends the whole test here, before its message is
        // looked at.
        ASSERT_FALSE(p.Ok()) << "args[0]=" << (c.args.empty() ? "" : c.args[0]);
        EXPECT_NE(p.Message().find(c.error), std::string::npos)
            << "args[0]=" << (c.args.empty() ? "" : c.args[0]) << " gave: " << p.Message();
    }
}

// --engine's KEY=VALUE words make one engine; engines keep their place among the
// ENGINE operands and the engines file; --each fills in what an engine does not set itself, and
// only where it fits (tc, dir and option.KEY for line engines).
TEST(MatchOptions, EngineSettingsAndEach) {
    ScratchDir dir;
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file. The parser below can therefore read it in full. In the file, args is an
    // array of finished words and tc and memory are numbers, unlike the strings that --engine
    // takes.
    std::ofstream(dir.Path() + "e.json")
        << R"([{"cmd": "f", "protocol": "line", "args": ["x y", "z"], "tc": 300,)"
        << "\n"
        << R"(  "threads": 3, "send": "turn", "memory": 1048576, "options": {"thread_num": 2, "style": "fast"}}])";
    // The run of words after --engine ends at line:c, which is an operand whose prefix makes it a
    // line engine with the cmd c. --each stands in the middle on purpose: it has to reach a, b and
    // c before it as well as f, d and --e after it, so it can be applied only once all engines are
    // known.
    const auto p = ParseMatchOptions({"a",
                                      "--engine",
                                      "cmd=b",
                                      "name=Bee",
                                      "protocol=line",
                                      R"(args=-v --opt "1 2" 'q"' a\ b)",
                                      "tc=100/5000",
                                      "memory=2g",
                                      "dir=w",
                                      "option.thread_num=4",
                                      "option.max_memory=5 MB",
                                      "threads=8",
                                      "nodes=9000000000",
                                      "send=board",
                                      "line:c",
                                      "--each",
                                      "tc=900",
                                      "depth=12",
                                      "threads=1",
                                      "option.thread_num=1",
                                      "option.rule=1",
                                      "args=-e",
                                      "memory=512K",
                                      "--engines=" + dir.Path() + "e.json",
                                      "--engine=cmd=d",
                                      "--",
                                      "--e"});
    ASSERT_TRUE(p.Ok()) << p.Message();
    // The engine from the file, f, takes the place where --engines stood, between c and d. This
    // order is what the indexes below rely on.
    EXPECT_EQ(Cmds(*p), Args({"a", "b", "c", "f", "d", "--e"}));
    const auto& e = p->engines;
    using quintor::cmdline::EngineLink;
    using Options = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(e[0].Link(), EngineLink::Files);  // --each's line-only keys pass file engines by
    EXPECT_FALSE(e[0].tc);
    EXPECT_TRUE(e[0].options.empty());
    // args= is not tied to line engines, so the file engine a receives it from --each while the
    // tc, options and limits of the same --each leave it untouched.
    EXPECT_EQ(e[0].args, Args({"-e"}));
    EXPECT_EQ(e[1].name, "Bee");
    EXPECT_EQ(e[1].Link(), EngineLink::Line);
    EXPECT_EQ(e[1].args, Args({"-v", "--opt", "1 2", "q\"", "a b"}));
    ASSERT_TRUE(e[1].tc);
    EXPECT_EQ(e[1].tc->moveMs, 100);
    EXPECT_EQ(e[1].tc->gameMs, 5000);
    EXPECT_EQ(e[1].dir, "w");
    // Options merge key by key: those of --each come first, without the keys the engine sets
    // itself, and then the engine's own in the order given. So rule=1 leads and thread_num is 4,
    // not 1. LineInfo() puts the limits in front of this list, which is why thread_num appears
    // there twice, first as 8 from threads= and later as 4 from the option.
    EXPECT_EQ(e[1].options, (Options{{"rule", "1"}, {"thread_num", "4"}, {"max_memory", "5 MB"}}));
    // The search limits go before the options, which so have the last word; its own win over
    // --each's, limit by limit.
    EXPECT_EQ(e[1].LineInfo(), (Options{{"thread_num", "8"},
                                        {"max_node", "9000000000"},
                                        {"max_depth", "12"},
                                        {"rule", "1"},
                                        {"thread_num", "4"},
                                        {"max_memory", "5 MB"}}));
    EXPECT_EQ(e[1].boardEveryMove, true);
    EXPECT_EQ(e[2].Link(), EngineLink::Line);
    // c sets nothing itself, so its time, both of its options and its thread limit all come from
    // --each.
    EXPECT_EQ(e[2].tc->moveMs, 900);
    EXPECT_EQ(e[2].options, (Options{{"thread_num", "1"}, {"rule", "1"}}));
    EXPECT_EQ(e[2].LineInfo().front(), (std::pair<std::string, std::string>{"thread_num", "1"}));
    EXPECT_FALSE(e[2].boardEveryMove);
    EXPECT_EQ(e[3].args, Args({"x y", "z"}));
    EXPECT_EQ(e[3].tc->moveMs, 300);
    EXPECT_EQ(e[3].options, (Options{{"rule", "1"}, {"thread_num", "2"}, {"style", "fast"}}));
    // The file's 3 beats the threads=1 of --each, so the precedence is the same for an engine from
    // a file as for one from --engine.
    EXPECT_EQ(e[3].limits.threads, 3);
    EXPECT_EQ(e[3].boardEveryMove, false);
    EXPECT_EQ(e[4].Link(), EngineLink::Files);
    // d is a file engine, so the threads and depth of --each must not be recorded for it at all. A
    // limit that stayed behind would look like one the user had set on d, which is an error for
    // file engines.
    EXPECT_EQ(e[4].limits.FirstGiven(), nullptr);
    // memory= reaches file and line engines alike; an engine's own beats --each's.
    EXPECT_EQ(e[0].memory, 512u << 10);
    // The suffix may be lower case, and 2g is 2147483648 bytes, one more than a signed 32-bit int
    // can hold. The field and the arithmetic behind it therefore have to be wider than that.
    EXPECT_EQ(e[1].memory, 2ull << 30);
    EXPECT_EQ(e[3].memory, 1u << 20);
    EXPECT_EQ(e[4].memory, 512u << 10);
}

// args= is split as a POSIX shell splits words, without expanding anything.
TEST(MatchOptions, ArgsSplitLikeShellWords) {
    // Adjacent pieces join, so x'y'"z" is the single word xyz, while '' and "" each yield an empty
    // word that must not be dropped. In double quotes a backslash is removed only before a double
    // quote, backslash, dollar sign or backquote, so \n keeps both characters there. In single
    // quotes nothing is special, and outside quotes \n becomes n. Dollar signs, stars and
    // semicolons pass through as text.
    const struct {
        std::string text;
        Args words;
    } cases[] = {
        {"", {}},
        {"  -a\t-b\n", {"-a", "-b"}},
        {R"('a b' "c d" e\ f)", {"a b", "c d", "e f"}},
        {R"(x'y'"z" '' "")", {"xyz", "", ""}},
        {R"("\"\\\$\`\n" '\n' \n)", {"\"\\$`\\n", "\\n", "n"}},
        {R"($HOME * ~ ;|&)", {"$HOME", "*", "~", ";|&"}},
    };
    for (const auto& c : cases) {
        const auto words = quintor::cmdline::SplitShellWords(c.text);
        ASSERT_TRUE(words.Ok()) << c.text << ": " << words.Message();
        EXPECT_EQ(*words, c.words) << c.text;
    }
    // Each text stops in the middle of something: an open single quote, an open double quote, a
    // backslash with nothing after it, and a double quote whose only closing mark is escaped and
    // so doesn't close it.
    for (const std::string bad : {"'open", "\"open", "end\\", "\"a\\\""}) {
        EXPECT_FALSE(quintor::cmdline::SplitShellWords(bad).Ok()) << bad;
    }
}

// A bad key, value or word in --engine, --each or an engines file is refused with the key (or the
// word, or the file's line) named.
TEST(MatchOptions, RefusesBadEngineSettings) {
    ScratchDir dir;
    // Writes an engines file and returns the option word that names it, so that a table row can
    // hold the file's text next to the error it must cause. The calls run while the table is being
    // built, so every file is closed and on disk before the loop parses the first row.
    const auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.Path() + name) << text;
        return "--engines=" + dir.Path() + name;
    };
    const struct {
        Args args;
        std::string error;
    } cases[] = {
        {{"--engine", "cmd=a", "colour=red", "b"}, "--engine: unknown key 'colour'"},
        {{"--engine", "./a", "b", "c"}, "--engine: './a' is not KEY=VALUE"},
        {{"--engine", "name=x", "--", "a", "b"}, "--engine: an engine needs cmd=PATH"},
        {{"--engine", "cmd=a", "tc=fast", "protocol=line", "b", "c"},
         "invalid value 'fast' for 'tc'"},
        {{"--engine", "cmd=a", "protocol=line", "tc=100/", "--", "b"},
         "invalid value '100/' for 'tc'"},
        {{"--engine", "cmd=a", "protocol=udp", "--", "b"}, "invalid value 'udp' for 'protocol'"},
        {{"--engine", "cmd=a", "args=\"open", "--", "b"}, "a double quote is not closed"},
        {{"--engine", "cmd=a", "name=x/y", "--", "b"}, "invalid value 'x/y' for 'name'"},
        {{"--engine", "cmd=a", "name=x", "name=y", "--", "b"}, "key 'name' is given twice"},
        {{"--engine", "cmd=a", "option.=1", "--", "b"}, "key 'option.'"},
        {{"--engine", "cmd=a", "option.k=1\n2", "--", "b"}, "invalid value for 'option.k'"},
        {{"--engine", "cmd=a", "tc=100", "--", "b"}, "engine 'a': key 'tc' is for line engines"},
        {{"--engine", "cmd=a", "dir=/tmp", "--", "b"}, "engine 'a': key 'dir' is for line"},
        {{"--engine", "cmd=a", "name=x", "--engine", "cmd=b", "name=x"},
         "two engines are named 'x'"},
        // The search limits and send= are a line engine's, with a whole number from 1.
        {{"--engine", "cmd=a", "threads=2", "--", "b"},
         "engine 'a': key 'threads' is for line engines (protocol=line); a file engine is told"},
        {{"--engine", "cmd=a", "nodes=100", "--", "b"}, "engine 'a': key 'nodes' is for line"},
        {{"--engine", "cmd=a", "depth=3", "--", "b"}, "engine 'a': key 'depth' is for line"},
        {{"--engine", "cmd=a", "send=board", "--", "b"}, "engine 'a': key 'send' is for line"},
        {{"--engine", "cmd=a", "protocol=line", "threads=0", "--", "b"},
         "invalid value '0' for 'threads' (a whole number from 1 to 2147483647)"},
        {{"--engine", "cmd=a", "protocol=line", "depth=-3", "--", "b"},
         "invalid value '-3' for 'depth'"},
        {{"--engine", "cmd=a", "protocol=line", "nodes=1e6", "--", "b"},
         "invalid value '1e6' for 'nodes'"},
        {{"--engine", "cmd=a", "protocol=line", "nodes=99999999999999999999", "--", "b"},
         "invalid value '99999999999999999999' for 'nodes'"},
        {{"--engine", "cmd=a", "protocol=line", "threads=2147483648", "--", "b"},
         "invalid value '2147483648' for 'threads'"},
        {{"--engine", "cmd=a", "protocol=line", "threads=", "--", "b"},
         "invalid value '' for 'threads'"},
        {{"--engine", "cmd=a", "protocol=line", "depth=2", "depth=3", "--", "b"},
         "'depth' is given twice"},
        {{"--engine", "cmd=a", "protocol=line", "send=all", "--", "b"},
         "invalid value 'all' for 'send' (board or turn)"},
        {{"--each", "threads=many", "--", "a", "b"}, "--each: invalid value 'many' for 'threads'"},
        {{"a", file("limit.json", "[{\"cmd\": \"x\", \"protocol\": \"line\", \"nodes\": 0}]")},
         "limit.json:1: engine 1: invalid value '0' for 'nodes'"},
        {{"a", file("filelimit.json", "[{\"cmd\": \"x\", \"depth\": 4}]")},
         "engine 'x': key 'depth' is for line engines"},
        {{"--each", "name=x", "--", "a", "b"}, "--each: key 'name' belongs to one engine"},
        {{"--each", "tc=0", "--", "a", "b"}, "--each: invalid value '0' for 'tc'"},
        {{"--each", "speed=1", "--", "a", "b"}, "--each: unknown key 'speed'"},
        {{"a", file("syntax.json", "[\n{\"cmd\": \"x\"},\n{\"cmd\": }\n]")},
         "--engines: " + dir.Path() + "syntax.json:3: "},
        {{"a", file("key.json", "[{\"cmd\": \"x\"},\n\n  {\"cmd\": \"y\",\n \"size\": 1}]")},
         "key.json:3: engine 2: unknown key 'size'"},
        {{"a", file("tc.json", "[{\"cmd\": \"x\", \"protocol\": \"line\", \"tc\": \"1/x\"}]")},
         "tc.json:1: engine 1: invalid value '1/x' for 'tc'"},
        {{"a", file("object.json", "{\"cmd\": \"x\"}")},
         "object.json:1: an engines file is a JSON array"},
        {{"a", file("nocmd.json", "[{\"name\": \"x\"}]")}, "engine 1: an engine needs \"cmd\""},
        // A number beyond the parser's range ended the program (found by fuzz_engines_file).
        {{"a", file("huge.json", "[{\"cmd\": \"x\",\n \"tc\": 1e99999}]")},
         "huge.json:2: number overflow parsing '1e99999'"},
        {{"a", "--engines=" + dir.Path() + "missing.json"}, "--engines: cannot read"},
    };
    for (const auto& c : cases) {
        const auto p = ParseMatchOptions(c.args);
        ASSERT_FALSE(p.Ok()) << c.error;
        EXPECT_NE(p.Message().find(c.error), std::string::npos)
            << c.error << " gave: " << p.Message();
    }
}

// The executable turns bad usage and an engine that matches no file into exit status 2 with a
// message on standard error, and nothing on standard output.
TEST(MatchCommandLine, BadUsageExitsTwo) {
    ScratchDir dir;
    // Rows with engines such as a and b fail while the words are parsed, before those files are
    // looked for. Rows that must get further, to the openings file, a directory or the engines'
    // names, use the program itself as an engine because it is sure to exist. The row with the
    // name twin shows that a name given with name= can also clash with the one a plain operand
    // receives.
    const struct {
        Args args;
        std::string message;
    } cases[] = {
        {{"only-one"}, "quintor-match: two or more engines are needed"},
        {{"--games=zero", "a", "b"}, "invalid value 'zero' for --games"},
        {{"--bogus", "a", "b"}, "unrecognized option '--bogus'"},
        {{std::string(QUINTOR_MATCH), dir.Path() + "no-such-engine*"},
         "engine not found: '" + dir.Path() + "no-such-engine*'"},
        {{"--openings", dir.Path() + "bad.txt", QUINTOR_MATCH, QUINTOR_MATCH},
         "quintor-match: " + dir.Path() + "bad.txt:3: move 1 (k21) is outside the board\n"},
        {{"--openings", dir.Path() + "empty.txt", QUINTOR_MATCH, QUINTOR_MATCH},
         "quintor-match: " + dir.Path() + "empty.txt: no opening in the file (it is empty)\n"},
        {{"--openings", dir.Path() + "either.txt", QUINTOR_MATCH, QUINTOR_MATCH},
         "quintor-match: " + dir.Path() + "either.txt:1: '0,0 1,1' reads both as x,y pairs"},
        {{"--openings", dir.Path() + "missing.txt", QUINTOR_MATCH, QUINTOR_MATCH},
         "quintor-match: cannot read " + dir.Path() + "missing.txt: No such file"},
        {{"--openings=default", "--openings-start=1000", QUINTOR_MATCH, QUINTOR_MATCH},
         "quintor-match: default: --openings-start 1000 is beyond its"},
        {{"--sprt", "elo0=0", "elo1=-3", "a", "b"}, "quintor-match: --sprt needs elo1 greater"},
        {{"--engine", "cmd=a", "colour=red", "--", "b"}, "--engine: unknown key 'colour'"},
        {{"--memory-limit", "0", "a", "b"}, "invalid value '0' for --memory-limit"},
        {{"--memory-limit", "-64M", "a", "b"}, "invalid value '-64M' for --memory-limit"},
        {{"--memory-limit", "64MB", "a", "b"}, "invalid value '64MB' for --memory-limit"},
        {{"--memory-limit", "2000000G", "a", "b"}, "invalid value '2000000G' for --memory-limit"},
        {{"--each", "memory=", "--", "a", "b"}, "--each: invalid value '' for 'memory'"},
        {{"--engine", "cmd=a", "memory=0K", "--", "b"}, "invalid value '0K' for 'memory'"},
        {{"--engine", "cmd=" + std::string(QUINTOR_MATCH), "name=twin", "--engine",
          "cmd=" + std::string(QUINTOR_MATCH), "name=quintor-match", QUINTOR_MATCH},
         "quintor-match: two engines are named quintor-match"},
        {{"--engine", "cmd=" + std::string(QUINTOR_MATCH), "protocol=line",
          "dir=" + dir.Path() + "nowhere", "--", QUINTOR_MATCH},
         "dir " + dir.Path() + "nowhere is not a directory"},
        {{"--engine", "cmd=" + std::string(QUINTOR_MATCH), "nodes=1000", "--", QUINTOR_MATCH},
         "quintor-match: engine '" + std::string(QUINTOR_MATCH) +
             "': key 'nodes' is for line engines (protocol=line)"},
    };
    std::ofstream(dir.Path() + "bad.txt") << "j10k11\n# next\nk21\n";
    // Opening the stream is enough to create the file with no bytes in it, which has to give a
    // different message from a file that is missing.
    std::ofstream(dir.Path() + "empty.txt").flush();
    std::ofstream(dir.Path() + "either.txt") << "0,0 1,1\n";
    for (const auto& c : cases) {
        const MatchProcess::Result r = RunMatch(c.args, dir.Path());
        // These are EXPECT checks, so a failing row doesn't hide the ones after it, and the
        // program's error text is printed when the message doesn't match.
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(MatchCommandLine, HelpAndVersion) {
    ScratchDir dir;
    const MatchProcess::Result version = RunMatch({"--version"}, dir.Path());
    EXPECT_EQ(version.status, 0);
    // The version text is compared as a whole, so a change to the number, the year or the licence
    // wording in the program has to be made here as well.
    EXPECT_EQ(version.out,
              "quintor-match 1.0\nCopyright (c) 2026 The Quintor developers\nMIT License: free to "
              "use, copy, modify and distribute, without warranty.\n");
    const MatchProcess::Result help = RunMatch({"--help"}, dir.Path());
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix. The usage line is fixed, while the option list below it can change without touching
    // the test.
    EXPECT_EQ(help.out.rfind("Usage: quintor-match [OPTIONS] ENGINE1 ENGINE2 [ENGINE...]\n", 0),
              0u);
}

}  // namespace
