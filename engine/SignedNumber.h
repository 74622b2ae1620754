#pragma once

#include <string_view>

namespace quintor::engine {

// The one reader of numbers for both exchange formats, the move file and the line protocol: an
// optionally signed decimal integer ('-' or '+', then digits) at the start of `text`, consumed
// from it. A number beyond int is clamped to INT_MIN or INT_MAX, so that it reads as a cell off
// the board rather than wrapping round onto one. False when no digit follows the sign; what
// blanks may come before the number is the caller's grammar.
bool TakeSignedNumber(std::string_view& text, int& value);

}  // namespace quintor::engine
