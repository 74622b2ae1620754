/*
 * Reads an optionally signed decimal integer off the front of a view, moving the view past it and
 * saturating at the int range.
 */
#include "engine/SignedNumber.h"

#include <algorithm>
#include <climits>

namespace quintor::engine {

bool TakeSignedNumber(std::string_view& text, int& value) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !isDigit(text.front())) {
        return false;
    }
    // Grows no further than one past INT_MAX: enough for the clamp, never an overflow.
    constexpr long long kCap = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; !text.empty() && isDigit(text.front()); text.remove_prefix(1)) {
        // At the cap, 2147483648 * 10 + 9 still fits long long and is cut back to the cap, so
        // surplus digits are consumed without changing the result.
        magnitude = std::min(magnitude * 10 + (text.front() - '0'), kCap);
    }
    value = static_cast<int>(
        std::clamp<long long>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
    return true;
}

}  // namespace quintor::engine
