#pragma once

#include <functional>
#include <string>
#include <vector>

#include "doctor/Check.h"
#include "doctor/EngineProbe.h"
#include "doctor/Position.h"

namespace quintor::doctor {

// One run of the battery as it happened.
struct RunRecord {
    std::string group;
    std::string position;
    int stone = game::CELL_X;
    ProbeRun run;
};

// The doctor's examination of one engine: runs it on every position of the battery through the
// engine link and judges what it did. Checks come in report order: the contract (the start, the
// contract positions, then what all runs showed: answer bytes, exit status, the exchange
// directory, processes left running, time per move), the tactics, the robustness, and for a line
// engine the protocol (see ProtocolChecks.h).
class Examination {
  public:
    // Called before each run: how many runs are done, how many there are, the position's name.
    using Progress = std::function<void(int done, int total, const std::string& position)>;

    explicit Examination(EngineProbe probe) : m_probe(std::move(probe)) {}

    // Runs the battery once. An engine that cannot be started ends it after the first run.
    void Run(const Progress& progress = {});

    const std::vector<Check>& Checks() const { return m_checks; }
    // One more check, after the battery's (the sandbox's comparison).
    void Add(Check check) { m_checks.push_back(std::move(check)); }
    const std::vector<RunRecord>& Runs() const { return m_runs; }
    const EngineProbe& Probe() const { return m_probe; }

  private:
    void Judge(const std::vector<Position>& positions);
    Check JudgeStart() const;
    // For a line engine that did not take START: a note when it does with CR LF line ends.
    std::string CrLfOnly() const;
    std::vector<const ProbeRun*> RunsOf(const Position& position) const;

    EngineProbe m_probe;
    std::vector<RunRecord> m_runs;
    std::vector<Check> m_checks;
};

}  // namespace quintor::doctor
