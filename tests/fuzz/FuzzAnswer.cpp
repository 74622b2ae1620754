// Fuzz target for the engine's answer: any bytes an engine may leave in the move file.
// Beyond the sanitizers' checks, compares the parser with the C library's sscanf("%d,%d") on the
// same first line whenever every number in it is short enough that sscanf is well defined.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ExchangeFormat.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    int x = -7, y = -7;
    const AnswerResult r = ParseAnswer(content, x, y);
    if (r == AnswerResult::NotOpened) {
        std::abort();  // only a file that cannot be read gives this
    }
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
