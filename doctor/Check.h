#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quintor::doctor {

// One line of the doctor's report: a check, its verdict and the evidence behind it.
enum class Verdict { Pass, Warn, Fail };

inline const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return "PASS";
        case Verdict::Warn:
            return "WARN";
        case Verdict::Fail:
            return "FAIL";
    }
    return "FAIL";
}

struct Check {
    Check() = default;
    Check(std::string group, std::string name, Verdict verdict, std::string evidence)
        : group(std::move(group)),
          name(std::move(name)),
          verdict(verdict),
          evidence(std::move(evidence)) {}

    std::string group;  // "contract", "tactics" or "robustness"
    std::string name;
    Verdict verdict = Verdict::Pass;
    std::string evidence;  // one line, for a person; quoted engine bytes are escaped
    // The position of a failed or warned tactic, top row first (Evidence::BoardRows), and what
    // its marks mean; empty for other checks.
    std::vector<std::string> board;
    std::string boardNote;
};

}  // namespace quintor::doctor
