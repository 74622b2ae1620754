// Fuzz target for the splitter of an engine's output into lines. The first byte sets the longest
// line kept whole (1 to 64 bytes, so that long lines are common), the second seeds the sizes of
// the pieces the rest is fed in. Beyond the sanitizers' checks: no line holds a CR or a LF, no
// line is longer than the limit, and the lines (with their cut marks) are the same whether the
// bytes come in one piece, byte by byte or in pieces of any size, and the same as a split written
// apart from the splitter: LF, CR and CR LF each end a line; a line over the limit comes out as
// its first bytes marked cut, followed by an empty line for its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/LineProtocol.h"

using namespace quintor::engine;

namespace {

using Lines = std::vector<std::pair<std::string, bool>>;  // a line and whether it was cut

// Feeds `bytes` in pieces of the sizes `pieceSize` gives (at least 1), taking every line ready
// after each piece.
template <typename PieceSize>
Lines Split(std::string_view bytes, std::size_t maxLine, PieceSize pieceSize) {
    LineProtocol::LineSplitter splitter(maxLine);
    Lines lines;
    std::string line;
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), pieceSize());
        splitter.Feed(bytes.substr(0, n));
        bytes.remove_prefix(n);
        while (splitter.Next(line)) {
            lines.emplace_back(line, splitter.LastCut());
        }
    }
    return lines;
}

Lines Expected(std::string_view bytes, std::size_t maxLine) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            continue;
        }
        const std::string_view line = bytes.substr(start, i - start);
        if (line.size() > maxLine) {
            lines.emplace_back(std::string(line.substr(0, maxLine)), true);
            lines.emplace_back("", false);
        } else {
            lines.emplace_back(std::string(line), false);
        }
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (bytes.size() - start > maxLine) {
        lines.emplace_back(std::string(bytes.substr(start, maxLine)), true);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t maxLine = 1 + data[0] % 64;
    std::uint32_t seed = data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    const Lines whole = Split(bytes, maxLine, [&] { return bytes.size(); });
    const Lines single = Split(bytes, maxLine, [] { return std::size_t{1}; });
    const Lines pieces = Split(bytes, maxLine, [&] {
        seed = seed * 1103515245u + 12345u;
        return std::size_t{1} + (seed >> 16) % (2 * maxLine + 3);
    });
    for (const auto& [line, cut] : whole) {
        if (line.find_first_of("\r\n") != std::string::npos || line.size() > maxLine ||
            (cut && line.size() != maxLine)) {
            std::abort();
        }
    }
    if (whole != single || whole != pieces || whole != Expected(bytes, maxLine)) {
        std::abort();
    }
    return 0;
}
