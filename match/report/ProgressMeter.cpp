/*
 * Derives speed and time left from a steady clock, which changes to the system time do not
 * disturb.
 */
#include "match/report/ProgressMeter.h"

#include <cstdio>

namespace quintor::match {

// The clock starts at construction, so time spent before the first game counts towards the pace.
ProgressMeter::ProgressMeter(int remaining)
    : m_start(std::chrono::steady_clock::now()), m_remaining(remaining) {}

std::string ProgressMeter::Pace() const {
    const double minutes =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() / 60.0;
    // Keeps both divisions below away from zero.
    if (m_played == 0 || minutes <= 0) {
        return {};
    }
    const double perMinute = m_played / minutes;
    // Adding 0.5 rounds to the nearest second. With 10 of 50 games played in 2 minutes, the pace
    // is 5 a minute and 40 / 5 * 60 = 480 seconds, printed as "0:08:00".
    const long long left =
        static_cast<long long>((m_remaining - m_played) / perMinute * 60.0 + 0.5);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, ", %.1f games/min, %lld:%02lld:%02lld left", perMinute,
                  left / 3600, left / 60 % 60, left % 60);
    return buffer;
}

}  // namespace quintor::match
