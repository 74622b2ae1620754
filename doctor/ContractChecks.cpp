/*
 * Turns the records of the battery's runs into five verdicts with one line of evidence each:
 * answer bytes, exit status, exchange directory, leftover processes and time per move. Each check
 * first narrows the records to the runs it may judge, either those that started or those the
 * engine ended by itself, then looks for the gravest finding and returns at once when it has one.
 * The shared helpers phrase that finding: one counts the runs it hit, one tells how often and why
 * the doctor killed the engine, and one explains an answer read only by leniency. No state is kept
 * between checks, so they can be called in any order on the same records.
 */
#include "doctor/ContractChecks.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "doctor/Evidence.h"
#include "doctor/PositionCheck.h"
#include "engine/EngineTiming.h"
#include "engine/ExchangeFormat.h"
#include "engine/LineProtocol.h"

namespace quintor::doctor {

namespace {

constexpr const char* kContract = "contract";
constexpr const char* kStrayText =
    "text on standard output that is no answer (debug printing?): send it as \"MESSAGE text\" "
    "or \"DEBUG text\", or on standard error";

// Returns pointers into the caller's vector, not copies, in battery order. They are valid only
// while that vector lives and is not resized, which holds here because each check finishes its
// work within one call.
std::vector<const RunRecord*> StartedRuns(const std::vector<RunRecord>& runs) {
    std::vector<const RunRecord*> out;
    for (const RunRecord& r : runs) {
        if (r.run.Started()) {
            out.push_back(&r);
        }
    }
    return out;
}

// The runs in which the engine ended by itself: not killed by the doctor, its end seen.
std::vector<const RunRecord*> EndedRuns(const std::vector<RunRecord>& all) {
    std::vector<const RunRecord*> out;
    for (const RunRecord* r : StartedRuns(all)) {
        // Both conditions are needed. A run the doctor killed would show the doctor's own signal
        // as the engine's end, and an Unknown kind gives no status to judge.
        if (!r->run.killed &&
            r->run.answer.exit.kind != platform::ChildProcess::ExitStatus::Kind::Unknown) {
            out.push_back(r);
        }
    }
    return out;
}

// Why the doctor killed the engine on `run`.
std::string KillCause(const ProbeRun& run) {
    // The order decides the wording: a run that hit the time limit is named so whatever its
    // outcome says. What is left for the last return is a run that answered in time, yet had to be
    // killed.
    if (run.answer.timedOut) {
        return "at the time limit";
    }
    if (run.answer.outcome != engine::TurnOutcome::Answered) {
        return "after an answer that failed";
    }
    return "still running " + std::to_string(engine::kLineEndGraceMs) + " ms after END";
}

// How often the doctor killed the engine, and why: "the doctor killed it on 2 of 12 runs (at the
// time limit)"; empty when it never did.
std::string Killed(const std::vector<RunRecord>& all) {
    const auto runs = StartedRuns(all);
    std::vector<std::string> causes;
    int count = 0;
    for (const RunRecord* r : runs) {
        if (r->run.killed) {
            ++count;
            const std::string cause = KillCause(r->run);
            // Each cause is named once, in the order first met, while count goes up for each
            // killed run. Three kills, two at the time limit and one after a failed answer, give
            // "(at the time limit; after an answer that failed)".
            if (std::find(causes.begin(), causes.end(), cause) == causes.end()) {
                causes.push_back(cause);
            }
        }
    }
    if (count == 0) {
        return {};
    }
    std::string why;
    for (const std::string& cause : causes) {
        why += (why.empty() ? "" : "; ") + cause;
    }
    // The total is the number of started runs, not of records, so a run that could not start does
    // not dilute the share. Callers use the empty string returned above as the sign that nothing
    // was killed.
    return "the doctor killed it on " + std::to_string(count) + " of " +
           std::to_string(runs.size()) + " runs (" + why + ")";
}

// A check about how the engine ends, when it never ended by itself.
Check NotKnown(Check check, const std::vector<RunRecord>& all) {
    // The check comes in by value with its group and name already set, so only the verdict and the
    // evidence are replaced. WARN rather than PASS, because the absence of any run to judge proves
    // nothing about the engine.
    check.verdict = Verdict::Warn;
    check.evidence = "not known: it never ended by itself; " + Killed(all);
    return check;
}

// True when `line` is text that is no reply of the line protocol at all (no move, OK, MESSAGE,
// DEBUG, ERROR or UNKNOWN): printing meant for a person.
bool IsStrayText(const std::string& line) {
    // An empty line is not called stray, so an answer that was just a line end does not bring up
    // the advice about debug printing.
    return !line.empty() &&
           engine::LineProtocol::ParseReply(line).kind == engine::LineProtocol::ReplyKind::Other;
}

// "on 3 of 12 runs, first on <position>"
std::string Tally(const std::vector<const RunRecord*>& runs,
                  const std::function<bool(const RunRecord&)>& hit) {
    // The share is taken of the list passed in, so the caller must hand over the same runs its
    // sentence speaks of. With hits on the third and seventh of 12 runs the result is "on 2 of 12
    // runs, first on" and the third run's position. No hit gives an empty string, which callers
    // use as the test itself.
    int count = 0;
    const RunRecord* first = nullptr;
    for (const RunRecord* r : runs) {
        if (hit(*r)) {
            first = first != nullptr ? first : r;
            ++count;
        }
    }
    if (count == 0) {
        return {};
    }
    return "on " + std::to_string(count) + " of " + std::to_string(runs.size()) +
           " runs, first on \"" + first->position + "\"";
}

// Why an answer that parses does so only thanks to the parser's leniency, in the parser's own
// terms; empty for a plain "x,y" line and for an answer that does not parse.
std::string Leniency(const std::string& bytes) {
    int x = 0, y = 0;
    engine::AnswerLeniency leniency;
    // The same parser that reads the engine's answers is asked again here, so the reasons given
    // match what it really tolerated. The coordinates are read but not used; only the flags in
    // leniency matter.
    if (engine::ParseAnswer(bytes, x, y, leniency) != engine::AnswerResult::Read) {
        return {};
    }
    const std::pair<bool, std::string> named[] = {
        {leniency.blanks, "skips blanks before a number"},
        {leniency.plusSign, "takes a plus sign"},
        {leniency.trailingText, "ignores what follows the second number"},
        {leniency.cut, "reads only the first " + std::to_string(engine::kAnswerLineMax) + " bytes"},
        {leniency.moreLines, "reads only the first line"},
    };
    std::vector<std::string> liberties;
    for (const auto& [taken, words] : named) {
        if (taken) {
            liberties.push_back(words);
        }
    }
    std::string out;
    for (std::size_t i = 0; i < liberties.size(); ++i) {
        // Joins the reasons as a spoken list. For three of them, the second has i + 1 = 2, not 3,
        // and gets a comma; the third has i + 1 = 3 and gets " and ", so the result reads "the
        // parser A, B and C".
        out += (i == 0 ? "" : i + 1 == liberties.size() ? " and " : ", ") + liberties[i];
    }
    // An empty list must stay an empty string without the "the parser" prefix, since AnswerBytes
    // takes any text from here as proof of leniency.
    return out.empty() ? out : "the parser " + out;
}

}  // namespace

namespace ContractChecks {

Check AnswerBytes(const std::vector<RunRecord>& all) {
    // A line engine's run without an answer line shows no bytes to judge; a file engine's move
    // file always holds some.
    std::vector<const RunRecord*> runs;
    for (const RunRecord* r : StartedRuns(all)) {
        if (!r->run.line || r->run.moveSize > 0) {
            runs.push_back(r);
        }
    }
    Check check{kContract, "answer bytes", Verdict::Pass, {}};
    if (runs.empty()) {
        check.verdict = Verdict::Warn;
        check.evidence = "not known: no answer came on any run";
        return check;
    }
    // Only the first lenient answer is remembered, and it is not reported until the loop is over.
    // A later answer that does not parse returns FAIL from inside the loop, so a mild finding
    // early in the battery cannot hide a worse one.
    const RunRecord* lenient = nullptr;
    for (const RunRecord* r : runs) {
        if (r->run.answer.outcome == engine::TurnOutcome::BadAnswer) {
            check.verdict = Verdict::Fail;
            // The bytes quoted are those of the first bad run, which is also the run whose
            // position Tally names, so both parts of the evidence describe the same answer. The
            // hint about standard output is added for line engines only, as the others answer
            // through a file.
            check.evidence =
                Tally(runs,
                      [](const RunRecord& x) {
                          return x.run.answer.outcome == engine::TurnOutcome::BadAnswer;
                      }) +
                ": " + Evidence::Bytes(r->run.moveBytes, r->run.moveSize) +
                " does not parse as \"x,y\"" +
                (r->run.line && IsStrayText(r->run.moveBytes) ? std::string("; ") + kStrayText
                                                              : std::string());
            return check;
        }
        // A negative moveSize means the move file was not left as a plain file. Such a run has no
        // bytes to quote, and ExchangeDirectory reports it instead.
        if (lenient == nullptr && r->run.moveSize >= 0 && !Leniency(r->run.moveBytes).empty()) {
            lenient = r;
        }
    }
    if (lenient != nullptr) {
        check.verdict = Verdict::Warn;
        check.evidence = Evidence::Bytes(lenient->run.moveBytes, lenient->run.moveSize) + " on \"" +
                         lenient->position + "\" parses, but only because " +
                         Leniency(lenient->run.moveBytes) +
                         "; write just \"x,y\", with or without a line end";
        return check;
    }
    check.evidence = "every answer is a plain \"x,y\" line";
    if (!runs.empty() && runs.front()->run.moveSize >= 0) {
        check.evidence +=
            ", e.g. " + Evidence::Bytes(runs.front()->run.moveBytes, runs.front()->run.moveSize);
    }
    return check;
}

Check ExitStatus(const std::vector<RunRecord>& all) {
    using Kind = platform::ChildProcess::ExitStatus::Kind;
    const auto runs = EndedRuns(all);
    Check check{kContract, "exit status", Verdict::Pass, {}};
    if (runs.empty()) {
        return NotKnown(check, all);
    }
    const std::string killed = Killed(all);
    // Signals are looked for in the whole battery before exit codes, so the graver finding wins
    // whatever the order of the runs. If the second run exits with 3 and the fifth dies of a
    // signal, the evidence tells of the fifth and the verdict is FAIL.
    for (const Kind kind : {Kind::Signaled, Kind::Exited}) {
        const auto bad = [kind](const RunRecord& r) {
            const auto& exit = r.run.answer.exit;
            // The code is looked at only for the Exited kind; for a signalled run the kind alone
            // is enough.
            return exit.kind == kind && (kind == Kind::Signaled || exit.code != 0);
        };
        const auto it = std::find_if(runs.begin(), runs.end(), [&](auto* r) { return bad(*r); });
        if (it != runs.end()) {
            check.verdict = kind == Kind::Signaled ? Verdict::Fail : Verdict::Warn;
            check.evidence = Evidence::Exit((*it)->run.answer.exit) + " " + Tally(runs, bad) +
                             " in which it ended by itself" +
                             (kind == Kind::Signaled
                                  ? ""
                                  : "; the window ignores the status, but 0 is what success is") +
                             (killed.empty() ? "" : "; " + killed);
            return check;
        }
    }
    check.evidence = "exited with status 0 on all " + std::to_string(runs.size()) + " runs";
    if (!killed.empty()) {
        check.evidence += " in which it ended by itself; " + killed;
    }
    return check;
}

Check ExchangeDirectory(const std::vector<RunRecord>& all) {
    const auto runs = StartedRuns(all);
    Check check{kContract, "exchange directory", Verdict::Fail, {}};
    // Ordered list of faults: the first one with any hit is reported and the rest are not looked
    // at, so its order sets which fault the reader sees when an engine commits several. The check
    // starts as FAIL, which is why the loop below sets only the evidence.
    const struct {
        std::function<bool(const RunRecord&)> hit;
        const char* what;
    } faults[] = {
        {[](const RunRecord& r) { return r.run.boardChanged; },
         "changed, removed or replaced \"plocha.dat\""},
        {[](const RunRecord& r) { return r.run.moveSize < 0; },
         "left \"tah.dat\" as something other than a plain file (a link, a directory, a FIFO, a "
         "second name, a file its owner may not read) or removed it"},
        {[](const RunRecord& r) { return r.run.modesChanged; },
         "took away its own permission to read or write an exchange file (chmod)"},
        {[](const RunRecord& r) { return r.run.dirOpened; },
         "opened the exchange directory to other users"},
    };
    for (const auto& fault : faults) {
        if (const std::string tally = Tally(runs, fault.hit); !tally.empty()) {
            check.evidence = std::string(fault.what) + " " + tally;
            return check;
        }
    }
    // A set, so a file name the engine adds on each run is listed once, and the names come out
    // sorted whatever the order of the runs. The tally beside it counts runs, not files.
    std::set<std::string> added;
    for (const RunRecord* r : runs) {
        added.insert(r->run.otherFiles.begin(), r->run.otherFiles.end());
    }
    if (!added.empty()) {
        std::string names;
        for (const std::string& name : added) {
            names += (names.empty() ? "" : ", ") + Evidence::Bytes(name, 0);
        }
        check.verdict = Verdict::Warn;
        check.evidence = "added " + names + " " +
                         Tally(runs, [](const RunRecord& r) { return !r.run.otherFiles.empty(); }) +
                         "; every turn of a game in the window shares this directory";
        return check;
    }
    check.verdict = Verdict::Pass;
    check.evidence = !runs.empty() && runs.front()->run.line
                         ? "left its working directory empty"
                         : "wrote only \"tah.dat\" and left \"plocha.dat\" as it was written";
    return check;
}

Check ProcessesLeft(const std::vector<RunRecord>& all) {
    const auto runs = EndedRuns(all);
    const auto started = StartedRuns(all);
    const auto left = [](const RunRecord& r) { return r.run.answer.leftoverProcesses > 0; };
    const auto escaped = [](const RunRecord& r) { return !r.run.escaped.empty(); };
    Check check{kContract, "processes left running", Verdict::Fail, {}};
    // Escaped processes are looked for on every started run, also those the doctor killed, and
    // before the test for no ended runs. An engine that never ends by itself can thus still fail
    // here instead of being reported as not known.
    const auto away =
        std::find_if(started.begin(), started.end(), [&](auto* r) { return escaped(*r); });
    if (away != started.end()) {
        std::string names;
        for (const platform::Descendants::Process& p : (*away)->run.escaped) {
            names += (names.empty() ? "" : ", ") + std::to_string(p.id) + " " +
                     Evidence::Bytes(p.command, 0);
        }
        // The number and the names belong to the first run with an escape; the tally then tells on
        // how many runs it happened. The two counts are independent.
        check.evidence = std::to_string((*away)->run.escaped.size()) +
                         " process(es) it started left its process group (setsid) and were "
                         "running after its answer " +
                         Tally(started, escaped) + ": " + names +
                         "; the doctor ended them, as the referee does, but nothing may outlive "
                         "the engine";
        return check;
    }
    // Group leftovers are judged only on runs the engine ended by itself, since they are about
    // what remains after its own end.
    const auto it = std::find_if(runs.begin(), runs.end(), [&](auto* r) { return left(*r); });
    if (it != runs.end()) {
        check.evidence = std::to_string((*it)->run.answer.leftoverProcesses) +
                         " process(es) of its group still running after it ended " +
                         Tally(runs, left) +
                         "; the referee kills them, and nothing may write the exchange files later";
        return check;
    }
    if (runs.empty()) {
        return NotKnown(check, all);
    }
    check.verdict = Verdict::Pass;
    check.evidence = "nothing of its process group outlived it";
    if (!started.empty() && started.front()->run.line) {
        check.evidence += ", and nothing it started left the group";
    }
    // A PASS covers just the runs that ended by themselves, so when some were killed the evidence
    // says how many it rests on.
    if (const std::string killed = Killed(all); !killed.empty()) {
        check.evidence += " on the " + std::to_string(runs.size()) +
                          " runs in which it ended by itself; " + killed;
    }
    return check;
}

Check TimePerMove(const std::vector<RunRecord>& all, const engine::EngineTiming& timing) {
    const auto runs = StartedRuns(all);
    Check check{kContract, "time per move", Verdict::Pass, {}};
    if (runs.empty()) {
        // Unlike the checks that answer "not known", this one fails without a started run. The
        // return also guards the uses of front, back and the median index below, which need at
        // least one time.
        check.verdict = Verdict::Fail;
        check.evidence = "no run";
        return check;
    }
    std::vector<long long> ms;
    for (const RunRecord* r : runs) {
        ms.push_back(r->run.answer.runMs);
    }
    std::sort(ms.begin(), ms.end());
    // For an even count this is the upper of the two middle values: of 10, 20, 30 and 40 ms, index
    // 2 gives 30.
    const long long median = ms[ms.size() / 2];
    const std::string limit = std::to_string(timing.waitMs) + " ms";
    check.evidence = "min " + std::to_string(ms.front()) + " ms, median " + std::to_string(median) +
                     " ms, max " + std::to_string(ms.back()) + " ms against the " + limit +
                     " limit";
    const bool line = runs.front()->run.line;
    // A file engine gets no margin, so its stopMs is the limit itself and the WARN below is open
    // to line engines only. Both comparisons are strict: a move that takes exactly the limit still
    // passes.
    const long long stopMs = timing.waitMs + (line ? engine::kDefaultLineMarginMs : 0);
    const auto timedOut = [](const RunRecord& r) { return r.run.answer.timedOut; };
    const auto late = [stopMs](const RunRecord& r) { return r.run.answer.runMs > stopMs; };
    const auto past = [&timing](const RunRecord& r) { return r.run.answer.runMs > timing.waitMs; };
    // The three tests run from worst to mildest and must keep that order, because a run that is
    // past the margin is past the limit too and would otherwise end as a mere WARN.
    if (const std::string tally = Tally(runs, timedOut); !tally.empty()) {
        check.verdict = Verdict::Fail;
        // The evidence so far, with the minimum, median and maximum, is used inside the new text
        // before it is replaced, so the times remain in brackets at the end.
        check.evidence = "still running at the " +
                         (line ? std::to_string(stopMs + engine::kFirstMoveExtraMs) + " ms wait"
                               : limit + " limit") +
                         " " + tally + "; it was killed with its whole process group (" +
                         check.evidence + ")";
    } else if (const std::string lateTally = Tally(runs, late); !lateTally.empty()) {
        // Every run of the battery is the first move of a new process, which the runner lets
        // take kFirstMoveExtraMs more; a later move as slow would lose.
        check.verdict = Verdict::Fail;
        check.evidence += "; past the limit and the runner's " +
                          std::to_string(engine::kDefaultLineMarginMs) + " ms margin " + lateTally +
                          ": only the first move of a process may take that long, any later "
                          "move loses by timeout";
    } else if (const std::string pastTally = Tally(runs, past); !pastTally.empty()) {
        check.verdict = Verdict::Warn;
        check.evidence += "; past the limit " + pastTally + ", within the runner's " +
                          std::to_string(engine::kDefaultLineMarginMs) +
                          " ms margin, which is meant for the pipe and a busy machine: the "
                          "runner counts such a move past the limit";
    }
    return check;
}

}  // namespace ContractChecks

}  // namespace quintor::doctor
