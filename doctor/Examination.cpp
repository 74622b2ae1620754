/*
 * Puts an engine through the battery of positions and turns the recorded runs into a list of
 * checks. Run first looks for held-back output, then plays the positions in order and stops at the
 * first run that does not start; only a complete battery reaches Judge. The two share m_runs,
 * which Run fills and Judge reads, and m_checks, which is replaced as a whole by each examination.
 * Line engines get the protocol checks as well, after the runs have been judged.
 */
#include "doctor/Examination.h"

#include <algorithm>

#include "doctor/AnswerPattern.h"
#include "doctor/Battery.h"
#include "doctor/ContractChecks.h"
#include "doctor/Evidence.h"
#include "doctor/HeldOutput.h"
#include "doctor/PositionCheck.h"
#include "doctor/ProtocolChecks.h"
#include "engine/LineProtocolWords.h"
#include "platform/System.h"

namespace quintor::doctor {

namespace {

// Judge picks positions by these names, so the battery must use the same ones: a position of
// another group would be run but get no check of its own.
constexpr const char* kContract = "contract";
constexpr const char* kTactics = "tactics";
constexpr const char* kRobustness = "robustness";

// What to do about a program that could not be started, fitting the reason in `reason`.
std::string StartAdvice(const std::string& reason) {
    // The first cause found in the reason wins, and the search is case-sensitive. "wine32" stands
    // before "Wine" so that a reason containing both gets the advice on the 32-bit half.
    const struct {
        const char* cause;
        const char* advice;
    } advice[] = {
        {"wine32",
         "install Wine's 32-bit half (as root: dpkg --add-architecture i386, apt-get update, "
         "apt-get install wine32:i386), or use a 64-bit build of the engine"},
        {"Wine",
         "install Wine so that the wine command is on the PATH, or use a build of the "
         "engine for this system"},
        {"is a directory", "name the engine's program, not its directory"},
        {"executable format",
         "an engine is a program for this system, or a script starting with a \"#!\" line"},
    };
    for (const auto& a : advice) {
        if (reason.find(a.cause) != std::string::npos) {
            return a.advice;
        }
    }
    return "an engine is an executable program, or a script starting with a \"#!\" line, with "
           "its run permission set";
}

int RunCount(const std::vector<Position>& positions) {
    int total = 0;
    for (const Position& p : positions) {
        total += p.runs;
    }
    return total;
}

}  // namespace

void Examination::Run(const Progress& progress) {
    const std::vector<Position> positions = Battery::Positions(m_probe.Rules());
    const int total = RunCount(positions);
    m_runs.clear();
    // An engine whose output stays in its buffer is named at once, not after the start-up wait.
    if (const std::string held = m_probe.HeldBack(); !held.empty()) {
        // The check is written directly because JudgeStart reads the last run, and there is none
        // yet.
        m_checks = {{kContract, "start", Verdict::Fail, held}};
        return;
    }
    for (const Position& position : positions) {
        for (int i = 0; i < position.runs; ++i) {
            if (progress) {
                // Called before the run with the number already done, so with 30 runs it goes from
                // 0 to 29 and never reports 30 of 30.
                progress(static_cast<int>(m_runs.size()), total, position.name);
            }
            m_runs.push_back({position.group, position.name, position.stone,
                              m_probe.Run(position.board, position.stone)});
            // Further runs are pointless once one did not start. Stopping here also leaves the
            // failed run last, where JudgeStart looks for it.
            if (!m_runs.back().run.Started()) {
                m_checks = {JudgeStart()};
                return;
            }
        }
    }
    Judge(positions);
}

void Examination::Judge(const std::vector<Position>& positions) {
    m_checks = {JudgeStart()};
    for (const Position& p : positions) {
        if (p.group == kContract) {
            m_checks.push_back(PositionCheck::Judge(p, RunsOf(p)));
        }
    }
    // These checks take all runs, those of the tactics and robustness positions included, which is
    // why judging waits until the battery is complete.
    m_checks.push_back(ContractChecks::AnswerBytes(m_runs));
    m_checks.push_back(ContractChecks::ExitStatus(m_runs));
    m_checks.push_back(ContractChecks::ExchangeDirectory(m_runs));
    m_checks.push_back(ContractChecks::ProcessesLeft(m_runs));
    m_checks.push_back(ContractChecks::TimePerMove(m_runs, m_probe.Timing()));
    for (const char* group : {kTactics, kRobustness}) {
        for (const Position& p : positions) {
            if (p.group == group) {
                m_checks.push_back(PositionCheck::Judge(p, RunsOf(p)));
            }
        }
        // The pattern check belongs to the tactics and is looked for once, right after them. The
        // std::string makes this a comparison of text and not of two pointers.
        const auto pattern =
            group == std::string(kTactics) ? AnswerPattern::Find(positions, m_runs) : std::nullopt;
        if (pattern) {
            m_checks.push_back(*pattern);
        }
    }
    if (m_probe.Link() == cmdline::EngineLink::Line) {
        for (Check& check : ProtocolChecks::Examine(m_probe)) {
            m_checks.push_back(std::move(check));
        }
    }
}

Check Examination::JudgeStart() const {
    Check check{kContract, "start", Verdict::Pass, {}};
    const ProbeRun& last = m_runs.back().run;
    // The order of the cases matters. Without a directory nothing else in the run was filled in,
    // and a line engine that ran but did not take the start also has the outcome LaunchFailed, so
    // startFailure must be tested before it.
    if (!last.setUp) {
        check.verdict = Verdict::Fail;
        check.evidence = "no private exchange directory could be made to run it in";
    } else if (!last.startFailure.empty()) {
        check.verdict = Verdict::Fail;
        check.evidence = "it started but " + last.startFailure + CrLfOnly() + "; " +
                         Evidence::WindowMessage(engine::TurnOutcome::LaunchFailed);
    } else if (last.answer.outcome == engine::TurnOutcome::LaunchFailed) {
        check.verdict = Verdict::Fail;
        check.evidence = last.answer.reason + "; " + StartAdvice(last.answer.reason) + "; " +
                         Evidence::WindowMessage(engine::TurnOutcome::LaunchFailed);
    } else {
        // Run stops at the first failure to start, so when the last run started all earlier ones
        // did too, and the number of runs is the number of starts.
        check.evidence =
            "started " + std::to_string(m_runs.size()) +
            " times, with no arguments, in a fresh private exchange directory" +
            (m_probe.Link() == cmdline::EngineLink::Line
                 ? ", and took " + engine::LineProtocol::StartGame(m_probe.Rules().size) +
                       " each time"
                 : std::string());
    }
    return check;
}

// Starts the engine again with the other line ending, so it costs time; JudgeStart calls it only
// for an engine that ran but did not take the start. The wait is the shorter of the usual start
// wait and kQuietMs.
std::string Examination::CrLfOnly() const {
    if (m_probe.Link() != cmdline::EngineLink::Line) {
        return {};
    }
    // Briefly: an engine that waits for a CR it never gets is silent, as one that never answers.
    const ProtocolChecks::CrLfResult crlf =
        ProtocolChecks::CrLfGame(m_probe, std::min(m_probe.StartWaitMs(), HeldOutput::kQuietMs));
    return crlf.started ? "; with commands ended by CR LF, " + crlf.words +
                              ": it takes CR LF line ends only, and Quintor ends its commands "
                              "with LF alone"
                        : std::string();
}

// Runs are matched by position name, so names must be unique within the battery. The pointers lead
// into m_runs and hold only until it is changed; a position with two runs gives two entries, in
// the order they were made.
std::vector<const ProbeRun*> Examination::RunsOf(const Position& position) const {
    std::vector<const ProbeRun*> runs;
    for (const RunRecord& r : m_runs) {
        if (r.position == position.name) {
            runs.push_back(&r.run);
        }
    }
    return runs;
}

}  // namespace quintor::doctor
