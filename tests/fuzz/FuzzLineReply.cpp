// Fuzz target for the lines a line engine writes: any bytes up to its line end. Beyond the
// sanitizers' checks, compares the reply parser with a reader of the reply grammar written apart
// from it (keywords, "OK", moves of two signed numbers clamped to int, blanks around each), and
// checks that a move's numbers read back the same from the "x,y" they are written as.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/LineProtocol.h"

using namespace quintor::engine;
using namespace quintor::engine::LineProtocol;

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// An optional sign and decimal digits at `i`, clamped to int; false without a digit.
bool Number(std::string_view s, std::size_t& i, int& value) {
    const bool negative = i < s.size() && s[i] == '-';
    i += i < s.size() && (s[i] == '-' || s[i] == '+') ? 1 : 0;
    const std::size_t digits = i;
    long double magnitude = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        magnitude = magnitude * 10 + (s[i++] - '0');
        if (magnitude > 1e12L) {
            magnitude = 1e12L;  // far beyond int either way
        }
    }
    const long double v = negative ? -magnitude : magnitude;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return i > digits;
}

Reply Expected(std::string_view line) {
    Reply r;
    if (line == "OK") {
        r.kind = ReplyKind::Ok;
        return r;
    }
    const struct {
        std::string_view word;
        ReplyKind kind;
    } words[] = {{"MESSAGE", ReplyKind::Message},
                 {"DEBUG", ReplyKind::Debug},
                 {"UNKNOWN", ReplyKind::Unknown},
                 {"ERROR", ReplyKind::Error}};
    for (const auto& w : words) {
        if (line.substr(0, w.word.size()) == w.word &&
            (line.size() == w.word.size() || Blank(line[w.word.size()]))) {
            std::size_t i = w.word.size();
            while (i < line.size() && Blank(line[i])) {
                ++i;
            }
            r.kind = w.kind;
            r.text = std::string(line.substr(i));
            return r;
        }
    }
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < line.size() && Blank(line[i])) {
            ++i;
        }
    };
    int x = 0, y = 0;
    blanks();
    if (!Number(line, i, x)) {
        return r;
    }
    blanks();
    if (i >= line.size() || line[i++] != ',') {
        return r;
    }
    blanks();
    if (!Number(line, i, y)) {
        return r;
    }
    blanks();
    if (i == line.size()) {
        r.kind = ReplyKind::Move;
        r.x = x;
        r.y = y;
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const Reply got = ParseReply(line);
    const Reply want = Expected(line);
    if (got.kind != want.kind || got.text != want.text ||
        (got.kind == ReplyKind::Move && (got.x != want.x || got.y != want.y))) {
        std::abort();
    }
    if (got.kind == ReplyKind::Move) {
        const Reply again = ParseReply(std::to_string(got.x) + "," + std::to_string(got.y));
        if (again.kind != ReplyKind::Move || again.x != got.x || again.y != got.y) {
            std::abort();
        }
    }
    return 0;
}
