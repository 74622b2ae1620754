/*
 * Builds the one-line texts that explain a failed engine turn, from plain values handed in and
 * with no state kept between calls. Text that came from the engine passes through Quoted and so
 * through Escaped, which keeps line breaks and control bytes out of the result. Crash puts an exit
 * status into words, and OverMemory gives its sizes both rounded by Bytes and exact.
 */
#include "engine/FailureReason.h"

#include <cstdio>
#include <iterator>

#include "platform/System.h"

namespace quintor::engine::FailureReason {

std::string Escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte >= 0x7f) {
            // Room for a backslash, 'x', two hex digits and the closing NUL. The unsigned byte
            // keeps it to two digits: 0xc3 held in a signed char would be negative and print as
            // ffffffc3.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Quoted(std::string_view bytes) {
    // The limit counts bytes before escaping, so 200 bytes of 0x01 become 800 characters between
    // the quotes.
    std::string out = "\"" + Escaped(bytes.substr(0, kQuotedBytes)) + "\"";
    if (bytes.size() > kQuotedBytes) {
        out += " (cut; " + std::to_string(bytes.size()) + " bytes in all)";
    }
    return out;
}

std::string BadAnswer(std::string_view line) {
    return "answered " + Quoted(line);
}

std::string Timeout(int limitMs, int marginMs, long long waitedMs) {
    return "no move within " + std::to_string(limitMs) + " ms and a margin of " +
           std::to_string(marginMs) + " ms; stopped after " + std::to_string(waitedMs) + " ms";
}

std::string BudgetSpent(int gameMs, int incMs, long long usedMs, int move) {
    std::string budget = std::to_string(gameMs) + " ms";
    if (incMs > 0) {
        budget += " + " + std::to_string(incMs) + " ms a move";
    }
    return "game budget of " + budget + " spent: used " + std::to_string(usedMs) +
           " ms in the game at move " + std::to_string(move);
}

std::string Crash(const platform::ChildProcess::ExitStatus& exit, bool sentAnything) {
    using Kind = platform::ChildProcess::ExitStatus::Kind;
    std::string reason;
    switch (exit.kind) {
        case Kind::Exited:
            reason = "exited with status " + std::to_string(exit.code);
            break;
        case Kind::Signaled:
            reason = "killed by " + platform::System::SignalName(exit.code);
            break;
        case Kind::Unknown:
            reason = "closed its output";
            break;
    }
    // A caller that adds the hint itself, as LineEngine::NoAnswerReason does, passes true to keep
    // it from appearing twice.
    return sentAnything ? reason : reason + "; " + kNothingSent;
}

std::string Bytes(std::uint64_t bytes) {
    constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    double size = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Stops at the last unit, so huge sizes stay in TiB. 1536 bytes are 1.5 KiB without a round;
    // 536870912 bytes are 524288 KiB and after one round 512 MiB.
    while (size >= 1024.0 && unit + 1 < std::size(kUnits)) {
        size /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, size < 100.0 ? "%.1f %s" : "%.0f %s", size, kUnits[unit]);
    return text;
}

std::string OverMemory(std::uint64_t limitBytes, std::uint64_t peakBytes) {
    return "went over its memory limit of " + Bytes(limitBytes) + " (" +
           std::to_string(limitBytes) + " bytes)" +
           (peakBytes > 0 ? "; its peak was " + Bytes(peakBytes) + " (" +
                                std::to_string(peakBytes) + " bytes)"
                          : std::string());
}

}  // namespace quintor::engine::FailureReason
