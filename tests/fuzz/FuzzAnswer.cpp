// Fuzz target for the engine's answer: any bytes an engine may leave in the move file.
// Beyond the sanitizers' checks, compares the parser with the C library's sscanf("%d,%d") on the
// same first line whenever every number in it is short enough that sscanf is well defined, and
// the doctor's verdict on the answer's bytes with the parser: FAIL exactly when the engine link
// cannot read the answer, PASS exactly when the bytes are a plain "x,y" line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "doctor/ContractChecks.h"
#include "engine/ExchangeFormat.h"

using namespace quintor::doctor;
using namespace quintor::game;
using namespace quintor::engine;

namespace {

// The first line as the reader takes it: at most kAnswerLineMax bytes, through the first line
// feed, ending at a NUL byte.
std::string FirstLine(std::string_view content) {
    std::string line;
    for (char c : content.substr(0, kAnswerLineMax)) {
        if (c == '\0') {
            break;
        }
        line += c;
        if (c == '\n') {
            break;
        }
    }
    return line;
}

bool HasLongDigitRun(const std::string& s) {
    int run = 0;
    for (char c : s) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run > 9) {
            return true;
        }
    }
    return false;
}

// A plain answer, written independently of the parser: "x,y", each number an optional '-' and
// digits, at most kAnswerLineMax bytes, then at most one line end (LF, CR LF or CR).
bool IsPlain(std::string_view s) {
    for (std::string_view end : {"\r\n", "\n", "\r"}) {
        if (s.size() >= end.size() && s.substr(s.size() - end.size()) == end) {
            s.remove_suffix(end.size());
            break;
        }
    }
    std::size_t i = 0;
    const auto number = [&] {
        i += i < s.size() && s[i] == '-' ? 1 : 0;
        const std::size_t digits = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
        }
        return i > digits;
    };
    const bool shaped = number() && i < s.size() && s[i++] == ',' && number() && i == s.size();
    return shaped && s.size() <= static_cast<std::size_t>(kAnswerLineMax);
}

// The doctor's verdict on one run that left `content` in the move file, the engine link having
// read it as it reads every answer.
Verdict DoctorVerdict(std::string_view content) {
    int x = 0, y = 0;
    const bool read = ParseAnswer(content.substr(0, kAnswerLineMax), x, y) == AnswerResult::Read;
    RunRecord r{"contract", "fuzzed", CELL_X, {}};
    r.run.answer.outcome = read ? TurnOutcome::Answered : TurnOutcome::BadAnswer;
    r.run.moveBytes = std::string(content.substr(0, EngineProbe::kMoveBytesShown));
    r.run.moveSize = static_cast<long long>(content.size());
    return ContractChecks::AnswerBytes({r}).verdict;
}

// The parser on all of `content` agrees with the engine link's read of the first bytes, and its
// liberties and the doctor's verdict agree with IsPlain.
void CheckAgreement(std::string_view content, AnswerResult linkResult, int linkX, int linkY) {
    int x = -7, y = -7;
    AnswerLeniency leniency;
    const AnswerResult r = ParseAnswer(content, x, y, leniency);
    if (r != linkResult || (r == AnswerResult::Read && (x != linkX || y != linkY))) {
        std::abort();
    }
    const bool plain = IsPlain(content);
    if (plain && (r != AnswerResult::Read || leniency.Any())) {
        std::abort();
    }
    if (r == AnswerResult::Read && !plain && !leniency.Any()) {
        std::abort();
    }
    const Verdict verdict = DoctorVerdict(content);
    const Verdict expected = r != AnswerResult::Read ? Verdict::Fail
                             : plain                 ? Verdict::Pass
                                                     : Verdict::Warn;
    if (verdict != expected) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    int x = -7, y = -7;
    const AnswerResult r = ParseAnswer(content.substr(0, kAnswerLineMax), x, y);
    if (r == AnswerResult::NotOpened) {
        std::abort();  // only a file that cannot be read gives this
    }
    CheckAgreement(content, r, x, y);
    const std::string line = FirstLine(content);
    if (r == AnswerResult::NoLine && !content.empty() && content[0] != '\0') {
        std::abort();
    }
    if (line.empty() || HasLongDigitRun(line)) {
        return 0;
    }
    int sx = 0, sy = 0;
    const bool scanned = std::sscanf(line.c_str(), "%d,%d", &sx, &sy) == 2;
    if (scanned != (r == AnswerResult::Read) || (scanned && (sx != x || sy != y))) {
        std::abort();
    }
    return 0;
}
