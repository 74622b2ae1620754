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

// A line engine's answers: debug printing in place of a move says how to send it instead; an
// engine that never sent an answer line shows no bytes, and nothing is claimed of them.
TEST(ContractChecksTest, LineAnswerBytes) {
    const struct {
        std::vector<std::string> lines;
        TurnOutcome outcome;
        Verdict verdict;
        const char* evidence;
    } cases[] = {
        {{"depth 4 score +12"},
         TurnOutcome::BadAnswer,
         Verdict::Fail,
         "send it as \"MESSAGE text\" or \"DEBUG text\", or on standard error"},
        {{"", ""}, TurnOutcome::TimedOut, Verdict::Warn, "not known: no answer came on any run"},
    };
    for (const auto& c : cases) {
        std::vector<RunRecord> runs;
        for (const std::string& line : c.lines) {
            runs.push_back(Answered(line, c.outcome));
            runs.back().run.line = true;
        }
        const Check check = ContractChecks::AnswerBytes(runs);
        EXPECT_EQ(check.verdict, c.verdict) << c.evidence;
        EXPECT_NE(check.evidence.find(c.evidence), std::string::npos) << check.evidence;
    }
}

// A signal fails, a non-zero status warns; runs in which the doctor killed the engine say nothing
// about it, and the evidence says that it killed it and why.
TEST(ContractChecksTest, ExitStatus) {
    const struct {
        ChildProcess::ExitStatus second;
        bool secondKilled;
        bool secondTimedOut;
        Verdict verdict;
        const char* evidence;
    } cases[] = {
        {{Kind::Exited, 0}, false, false, Verdict::Pass, "status 0 on all 2 runs"},
        {{Kind::Exited, 3}, false, false, Verdict::Warn, "exited with status 3 on 1 of 2 runs"},
        {{Kind::Signaled, SIGSEGV}, false, false, Verdict::Fail, "killed by SIGSEGV on 1 of 2"},
        {{Kind::Unknown, 0},
         true,
         true,
         Verdict::Pass,
         "on all 1 runs in which it ended by itself; the doctor killed it on 1 of 2 runs (at the "
         "time limit)"},
        {{Kind::Unknown, 0},
         true,
         false,
         Verdict::Pass,
         "the doctor killed it on 1 of 2 runs (still running 1000 ms after END)"},
    };
    for (const auto& c : cases) {
        std::vector<RunRecord> runs{Answered("9,9"), Answered("9,9")};
        runs[1].run.answer.exit = c.second;
        runs[1].run.killed = c.secondKilled;
        runs[1].run.answer.timedOut = c.secondTimedOut;
        const Check check = ContractChecks::ExitStatus(runs);
        EXPECT_EQ(check.verdict, c.verdict) << c.evidence;
        EXPECT_NE(check.evidence.find(c.evidence), std::string::npos) << check.evidence;
    }
    // Killed on every run: nothing is known of how it ends, and no status 0 is claimed.
    std::vector<RunRecord> hung{Answered("9,9")};
    hung[0].run.answer.exit = {};
    hung[0].run.killed = true;
    for (const Check& check :
         {ContractChecks::ExitStatus(hung), ContractChecks::ProcessesLeft(hung)}) {
        EXPECT_EQ(check.verdict, Verdict::Warn) << check.name;
        EXPECT_NE(check.evidence.find("not known: it never ended by itself; the doctor killed it"),
                  std::string::npos)
            << check.evidence;
    }
}

// Time per move: within the limit passes however close to it; a line engine's move past the
// limit warns within the runner's margin and fails beyond it; a move still running when the wait
// ended fails.
TEST(ContractChecksTest, TimePerMove) {
    const EngineTiming timing{1000, 0};
    const struct {
        std::vector<long long> ms;
        bool line;
        bool lastTimedOut;
        Verdict verdict;
        const char* evidence;
    } cases[] = {
        {{30, 10, 20}, false, false, Verdict::Pass, "min 10 ms, median 20 ms, max 30 ms"},
        {{10, 990}, true, false, Verdict::Pass, "max 990 ms against the 1000 ms limit"},
        {{10, 1050}, true, false, Verdict::Warn, "past the limit on 1 of 2 runs"},
        {{10, 1400}, true, false, Verdict::Fail, "past the limit and the runner's 300 ms margin"},
        {{10, 2400}, true, true, Verdict::Fail, "still running at the 2300 ms wait on 1 of 2"},
        {{10, 1003}, false, true, Verdict::Fail, "still running at the 1000 ms limit on 1 of 2"},
    };
    for (const auto& c : cases) {
        std::vector<RunRecord> runs;
        for (const long long ms : c.ms) {
            runs.push_back(Answered("9,9"));
            runs.back().run.answer.runMs = ms;
            runs.back().run.line = c.line;
        }
        runs.back().run.answer.timedOut = c.lastTimedOut;
        const Check check = ContractChecks::TimePerMove(runs, timing);
        EXPECT_EQ(check.verdict, c.verdict) << c.evidence;
        EXPECT_NE(check.evidence.find(c.evidence), std::string::npos) << check.evidence;
    }
}

}  // namespace
