#pragma once

#include <string>

#include "doctor/Examination.h"

namespace quintor::doctor {

// The doctor's report on one examined engine, as text for a person or as JSON for a program.
class DoctorReport {
  public:
    // `name` is how the engine is called in the report, `path` the file that was run.
    DoctorReport(std::string name, std::string path, const Examination& examination);

    // A heading, the checks grouped one per line ("  PASS  name  evidence"), and a count of
    // the verdicts.
    std::string Text() const;

    // One JSON object: the engine, the time limit, the worst verdict and the counts, every check,
    // and every run with its raw facts.
    std::string Json() const;

    // True when a check failed.
    bool HasFail() const { return Count(Verdict::Fail) > 0; }
    int Count(Verdict verdict) const;

  private:
    std::string RunsJson() const;

    std::string m_name;
    std::string m_path;
    const Examination& m_examination;
};

}  // namespace quintor::doctor
