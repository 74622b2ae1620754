// The checks over all runs, on made-up runs: what each verdict needs and what its evidence shows.
#include "doctor/ContractChecks.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace quintor::doctor;
using namespace quintor::game;
using namespace quintor::platform;
using namespace quintor::engine;
using namespace quintor::cmdline;

namespace {

using Kind = ChildProcess::ExitStatus::Kind;

RunRecord Answered(const std::string& bytes, TurnOutcome outcome = TurnOutcome::Answered) {
    RunRecord r{"contract", "empty board as x", CELL_X, {}};
    r.run.answer.outcome = outcome;
    r.run.answer.exit = {Kind::Exited, 0};
    r.run.moveBytes = bytes;
    r.run.moveSize = static_cast<long long>(bytes.size());
    r.run.legal = outcome == TurnOutcome::Answered;
    return r;
}

// A plain "x,y" line passes; an answer that parses only thanks to the parser's leniency warns
// and says which leniency; one answer that does not parse fails the check.
TEST(ContractChecksTest, AnswerBytes) {
    const struct {
        std::vector<std::string> answers;
        Verdict verdict;
        const char* evidence;
    } cases[] = {
        {{"9,9", "10,12\r\n", "0,19\n"}, Verdict::Pass, "plain"},
        {{"9,9", " 9,9"}, Verdict::Warn, "skips blanks before a number"},
        {{"9, 9"}, Verdict::Warn, "skips blanks before a number"},
        {{"\v3,4"}, Verdict::Warn, "skips blanks before a number"},
        {{"+9,9"}, Verdict::Warn, "takes a plus sign"},
        {{"9,9 best move"},
         Verdict::Warn,
         "ignores what follows the second number and reads only "
         "the first 9 bytes"},
        {{"9,9\r\nlog"}, Verdict::Warn, "reads only the first line"},
        {{"9,9", "x"}, Verdict::Fail, "on 1 of 2 runs"},
    };
    for (const auto& c : cases) {
        std::vector<RunRecord> runs;
        for (const std::string& a : c.answers) {
            const bool parses = a != "x";
            runs.push_back(Answered(a, parses ? TurnOutcome::Answered : TurnOutcome::BadAnswer));
        }
        const Check check = ContractChecks::AnswerBytes(runs);
        EXPECT_EQ(check.verdict, c.verdict) << c.answers.back();
        EXPECT_NE(check.evidence.find(c.evidence), std::string::npos) << check.evidence;
    }
}

// A signal fails, a non-zero status warns; runs killed at the time limit say nothing about it.
TEST(ContractChecksTest, ExitStatus) {
    const struct {
        ChildProcess::ExitStatus second;
        bool secondTimedOut;
        Verdict verdict;
        const char* evidence;
    } cases[] = {
        {{Kind::Exited, 0}, false, Verdict::Pass, "status 0 on all 2 runs"},
        {{Kind::Exited, 3}, false, Verdict::Warn, "exited with status 3 on 1 of 2 runs"},
        {{Kind::Signaled, SIGSEGV}, false, Verdict::Fail, "killed by SIGSEGV on 1 of 2 runs"},
        {{Kind::Unknown, 0}, true, Verdict::Pass, "on all 1 runs that ended before the time limit"},
    };
    for (const auto& c : cases) {
        std::vector<RunRecord> runs{Answered("9,9"), Answered("9,9")};
        runs[1].run.answer.exit = c.second;
        runs[1].run.answer.timedOut = c.secondTimedOut;
        const Check check = ContractChecks::ExitStatus(runs);
        EXPECT_EQ(check.verdict, c.verdict) << c.evidence;
        EXPECT_NE(check.evidence.find(c.evidence), std::string::npos) << check.evidence;
    }
    std::vector<RunRecord> hung{Answered("9,9")};
    hung[0].run.answer.timedOut = true;
    EXPECT_EQ(ContractChecks::ExitStatus(hung).verdict, Verdict::Warn) << "not known";
    EXPECT_EQ(ContractChecks::ProcessesLeft(hung).verdict, Verdict::Warn) << "not known";
}

// Time per move: a move at the limit fails, half the limit or more warns.
TEST(ContractChecksTest, TimePerMove) {
    const EngineTiming timing{1000, 0};
    const struct {
        std::vector<long long> ms;
        bool lastTimedOut;
        Verdict verdict;
        const char* evidence;
    } cases[] = {
        {{30, 10, 20}, false, Verdict::Pass, "min 10 ms, median 20 ms, max 30 ms"},
        {{10, 499}, false, Verdict::Pass, "max 499 ms against the 1000 ms limit"},
        {{10, 500}, false, Verdict::Warn, "half the limit"},
        {{10, 1003}, true, Verdict::Fail, "still running at the 1000 ms limit on 1 of 2 runs"},
    };
    for (const auto& c : cases) {
        std::vector<RunRecord> runs;
        for (const long long ms : c.ms) {
            runs.push_back(Answered("9,9"));
            runs.back().run.answer.runMs = ms;
        }
        runs.back().run.answer.timedOut = c.lastTimedOut;
        const Check check = ContractChecks::TimePerMove(runs, timing);
        EXPECT_EQ(check.verdict, c.verdict) << c.evidence;
        EXPECT_NE(check.evidence.find(c.evidence), std::string::npos) << check.evidence;
    }
}

}  // namespace
