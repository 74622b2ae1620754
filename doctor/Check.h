#pragma once

#include <string>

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
    std::string group;  // "contract", "tactics" or "robustness"
    std::string name;
    Verdict verdict = Verdict::Pass;
    std::string evidence;  // one line, for a person; quoted engine bytes are escaped
};

}  // namespace quintor::doctor
