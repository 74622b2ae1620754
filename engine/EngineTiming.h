#pragma once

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
