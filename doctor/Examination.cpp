#include "doctor/Examination.h"

#include "doctor/Battery.h"
#include "doctor/ContractChecks.h"
#include "doctor/Evidence.h"
#include "doctor/PositionCheck.h"
#include "doctor/ProtocolChecks.h"
#include "engine/LineProtocolWords.h"
#include "platform/System.h"

namespace quintor::doctor {

namespace {

constexpr const char* kContract = "contract";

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
    for (const Position& position : positions) {
        for (int i = 0; i < position.runs; ++i) {
            if (progress) {
                progress(static_cast<int>(m_runs.size()), total, position.name);
            }
            m_runs.push_back({position.group, position.name, position.stone,
                              m_probe.Run(position.board, position.stone)});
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
    m_checks.push_back(ContractChecks::AnswerBytes(m_runs));
    m_checks.push_back(ContractChecks::ExitStatus(m_runs));
    m_checks.push_back(ContractChecks::ExchangeDirectory(m_runs));
    m_checks.push_back(ContractChecks::ProcessesLeft(m_runs));
    m_checks.push_back(ContractChecks::TimePerMove(m_runs, m_probe.Timing()));
    for (const Position& p : positions) {
        if (p.group != kContract) {
            m_checks.push_back(PositionCheck::Judge(p, RunsOf(p)));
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
    if (!last.setUp) {
        check.verdict = Verdict::Fail;
        check.evidence = "no private exchange directory could be made to run it in";
    } else if (!last.startFailure.empty()) {
        check.verdict = Verdict::Fail;
        check.evidence = "it started but " + last.startFailure + "; " +
                         Evidence::WindowMessage(engine::TurnOutcome::LaunchFailed);
    } else if (last.answer.outcome == engine::TurnOutcome::LaunchFailed) {
        check.verdict = Verdict::Fail;
        check.evidence = platform::System::ErrorText(last.answer.startError) +
                         "; an engine is an executable program, or a script starting with a "
                         "\"#!\" line, with its run permission set; " +
                         Evidence::WindowMessage(engine::TurnOutcome::LaunchFailed);
    } else {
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
