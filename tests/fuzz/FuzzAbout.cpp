// Fuzz target for an engine's ABOUT line: any bytes without a line end. Beyond the sanitizers'
// checks: every pair read has a key of letters, digits and '_' and a value without '"', and the
// pairs written back as `key="value", ...` read back as the same pairs.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/LineProtocol.h"

using namespace quintor::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto pairs = LineProtocol::ParseAbout(line);
    if (!pairs) {
        return 0;
    }
    if (pairs->empty()) {
        std::abort();
    }
    std::string written;
    for (const auto& [key, value] : *pairs) {
        if (key.empty() || value.find('"') != std::string::npos) {
            std::abort();
        }
        for (const char c : key) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
                std::abort();
            }
        }
        written += (written.empty() ? "" : ", ") + key + "=\"" + value + "\"";
    }
    if (LineProtocol::ParseAbout(written) != pairs) {
        std::abort();
    }
    return 0;
}
