#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace quintor::match {

// What WholeNumber throws: the member whose number is not whole or lies beyond its type.
// RecordReader::ParseLine catches it and names the member.
struct NotWhole {
    const char* member;
};

// The number `value` of the record's member `member` as a T. The JSON library turns any number
// into the type asked for: it cuts a fraction, wraps a whole number beyond the type round, and
// converting a floating one beyond it is undefined, so a damaged number could read as another
// game. A record's numbers are whole and within their type, or the line is no record.
template <typename T>
T WholeNumber(const nlohmann::json& value, const char* member) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            return static_cast<T>(n);
        }
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max()) {
            return static_cast<T>(n);
        }
    }
    throw NotWhole{member};
}

}  // namespace quintor::match
