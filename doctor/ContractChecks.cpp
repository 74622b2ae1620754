#include "doctor/ContractChecks.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "doctor/Evidence.h"
#include "doctor/PositionCheck.h"
#include "engine/ExchangeFormat.h"

namespace quintor::doctor {

namespace {

constexpr const char* kContract = "contract";

std::vector<const RunRecord*> StartedRuns(const std::vector<RunRecord>& runs) {
    std::vector<const RunRecord*> out;
    for (const RunRecord& r : runs) {
        if (r.run.Started()) {
            out.push_back(&r);
        }
    }
    return out;
}

// The runs in which the engine ended on its own, before the time limit.
std::vector<const RunRecord*> EndedRuns(const std::vector<RunRecord>& all) {
    std::vector<const RunRecord*> out;
    for (const RunRecord* r : StartedRuns(all)) {
        if (!r->run.answer.timedOut) {
            out.push_back(r);
        }
    }
    return out;
}

// A check about how the engine ends, when it never ended on its own.
Check NotKnown(Check check) {
    check.verdict = Verdict::Warn;
    check.evidence = "not known: the engine was killed at the time limit on every run";
    return check;
}

// "on 3 of 12 runs, first on <position>"
std::string Tally(const std::vector<const RunRecord*>& runs,
                  const std::function<bool(const RunRecord&)>& hit) {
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
        out += (i == 0 ? "" : i + 1 == liberties.size() ? " and " : ", ") + liberties[i];
    }
    return out.empty() ? out : "the parser " + out;
}

}  // namespace

namespace ContractChecks {

Check AnswerBytes(const std::vector<RunRecord>& all) {
    const auto runs = StartedRuns(all);
    Check check{kContract, "answer bytes", Verdict::Pass, {}};
    const RunRecord* lenient = nullptr;
    for (const RunRecord* r : runs) {
        if (r->run.answer.outcome == engine::TurnOutcome::BadAnswer) {
            check.verdict = Verdict::Fail;
            check.evidence =
                Tally(runs,
                      [](const RunRecord& x) {
                          return x.run.answer.outcome == engine::TurnOutcome::BadAnswer;
                      }) +
                ": " + Evidence::Bytes(r->run.moveBytes, r->run.moveSize) +
                " does not parse as \"x,y\"";
            return check;
        }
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
        return NotKnown(check);
    }
    for (const Kind kind : {Kind::Signaled, Kind::Exited}) {
        const auto bad = [kind](const RunRecord& r) {
            const auto& exit = r.run.answer.exit;
            return exit.kind == kind && (kind == Kind::Signaled || exit.code != 0);
        };
        const auto it = std::find_if(runs.begin(), runs.end(), [&](auto* r) { return bad(*r); });
        if (it != runs.end()) {
            check.verdict = kind == Kind::Signaled ? Verdict::Fail : Verdict::Warn;
            check.evidence = Evidence::Exit((*it)->run.answer.exit) + " " + Tally(runs, bad) +
                             (kind == Kind::Signaled
                                  ? ""
                                  : "; the window ignores the status, but 0 is what success is");
            return check;
        }
    }
    check.evidence = "exited with status 0 on all " + std::to_string(runs.size()) + " runs";
    if (runs.size() != StartedRuns(all).size()) {
        check.evidence += " that ended before the time limit";
    }
    return check;
}

Check ExchangeDirectory(const std::vector<RunRecord>& all) {
    const auto runs = StartedRuns(all);
    Check check{kContract, "exchange directory", Verdict::Fail, {}};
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
    const auto left = [](const RunRecord& r) { return r.run.answer.leftoverProcesses > 0; };
    Check check{kContract, "processes left running", Verdict::Pass, {}};
    if (runs.empty()) {
        return NotKnown(check);
    }
    const auto it = std::find_if(runs.begin(), runs.end(), [&](auto* r) { return left(*r); });
    if (it == runs.end()) {
        check.evidence = "nothing of its process group outlived it";
        return check;
    }
    check.verdict = Verdict::Fail;
    check.evidence = std::to_string((*it)->run.answer.leftoverProcesses) +
                     " process(es) of its group still running after it ended " + Tally(runs, left) +
                     "; the referee kills them, and nothing may write the exchange files later";
    return check;
}

Check TimePerMove(const std::vector<RunRecord>& all, const engine::EngineTiming& timing) {
    const auto runs = StartedRuns(all);
    Check check{kContract, "time per move", Verdict::Pass, {}};
    if (runs.empty()) {
        check.verdict = Verdict::Fail;
        check.evidence = "no run";
        return check;
    }
    std::vector<long long> ms;
    for (const RunRecord* r : runs) {
        ms.push_back(r->run.answer.runMs);
    }
    std::sort(ms.begin(), ms.end());
    const long long median = ms[ms.size() / 2];
    const std::string limit = std::to_string(timing.waitMs) + " ms";
    check.evidence = "min " + std::to_string(ms.front()) + " ms, median " + std::to_string(median) +
                     " ms, max " + std::to_string(ms.back()) + " ms against the " + limit +
                     " limit";
    const auto timedOut = [](const RunRecord& r) { return r.run.answer.timedOut; };
    if (const std::string tally = Tally(runs, timedOut); !tally.empty()) {
        check.verdict = Verdict::Fail;
        check.evidence = "still running at the " + limit + " limit " + tally +
                         "; it was killed with its whole process group (" + check.evidence + ")";
    } else if (ms.back() * 2 >= timing.waitMs) {
        check.verdict = Verdict::Warn;
        check.evidence += "; the slowest move took half the limit or more";
    }
    return check;
}

}  // namespace ContractChecks

}  // namespace quintor::doctor
