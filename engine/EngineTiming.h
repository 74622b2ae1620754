#pragma once

namespace quintor::engine {

// How long the engine link waits. The defaults are the program's; tests and the match runner may
// shorten the engine wait and the settle delay.
inline constexpr int kEngineWaitMs = 30000;  // longest wait for an engine to end
inline constexpr int kSettleDelayMs = 100;   // pause after the wait, before the answer is read
inline constexpr int kPaintPauseMs = 10;     // pause at the end of every FlushPaint

// The longest engine wait and settle delay a tool accepts, inclusive: a day, a minute.
inline constexpr int kMaxTimeoutMs = 24 * 60 * 60 * 1000;
inline constexpr int kMaxSettleMs = 60 * 1000;

struct EngineTiming {
    int waitMs = kEngineWaitMs;
    int settleMs = kSettleDelayMs;
};

// The time limits of a line engine (the line protocol): a limit per move, sent as timeout_turn,
// and an optional budget per game, sent as timeout_match, with time_left before every move.
struct LineTiming {
    int moveMs = kEngineWaitMs;
    int gameMs = 0;  // 0: no budget per game
};

// How far past its limit a line engine may go before it is stopped: 100 ms plus a tenth of the
// limit, for the pipe, the scheduler and the engine's own clock.
constexpr int LineToleranceMs(int limitMs) {
    return 100 + limitMs / 10;
}

// How long a line engine has to exit after END before its process group is killed.
inline constexpr int kLineEndGraceMs = 1000;

}  // namespace quintor::engine
