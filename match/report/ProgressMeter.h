#pragma once

#include <chrono>
#include <string>

namespace quintor::match {

// The pace of a run for its progress line: games per minute over the games played since the
// start of this run (games read back by --resume do not count), and the time left at that pace.
class ProgressMeter {
  public:
    // `remaining`: the games this run has to play.
    explicit ProgressMeter(int remaining);

    // Counts one more game played.
    void Played() { ++m_played; }

    // ", 4.2 games/min, 0:03:10 left"; empty before the first game.
    std::string Pace() const;

  private:
    std::chrono::steady_clock::time_point m_start;
    int m_remaining;
    int m_played = 0;
};

}  // namespace quintor::match
