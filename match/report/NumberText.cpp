/*
 * Formats doubles for report lines through a fixed buffer, spelling infinities out itself.
 */
#include "match/report/NumberText.h"

#include <cmath>
#include <cstdio>

namespace quintor::match {

namespace NumberText {

std::string Fixed(const char* format, double value) {
    char buffer[64];
    // Longer results are cut to 63 characters, never written past the buffer.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string SignedElo(double elo) {
    if (std::isinf(elo)) {
        return elo > 0 ? "+inf" : "-inf";
    }
    return Fixed("%+.1f", elo);
}

}  // namespace NumberText

}  // namespace quintor::match
